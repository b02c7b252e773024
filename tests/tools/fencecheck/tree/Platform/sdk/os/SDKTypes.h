// the kits' type names
