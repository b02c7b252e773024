// A stand-in player: test doubles are named so on purpose.
