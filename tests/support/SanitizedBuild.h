#ifndef SANITIZEDBUILD_H
#define SANITIZEDBUILD_H

// Sanitizer builds run the game several times slower: bounds in real time
// do not hold there, and the tests that keep them ask this first.
#if defined(__SANITIZE_ADDRESS__)
#define TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEST_SANITIZED 1
#endif
#endif

#ifdef TEST_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

#endif
