// Clears the C and Windows macros that collide with xBase member names (EOF, DELETE), so classes can
// offer EOF() and DELETE() as the program calls them. EOF becomes a constant of the same value, so C
// code that compares with EOF keeps working. Include it before declaring such members.
#pragma once

#include <cstdio>
#ifdef EOF
#undef EOF
inline constexpr int EOF = -1;
#endif
#ifdef DELETE  // Windows headers define DELETE as an access right
#undef DELETE
#endif
