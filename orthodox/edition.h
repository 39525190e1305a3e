// Which orthodox edition this build is. Every edition is compiled from the same sources;
// the build defines exactly one of XBORTHO_EDITION_A, _B or _C and the code branches on
// these constants at compile time, so no edition pays for another's features.
#pragma once

#if defined(XBORTHO_EDITION_A) + defined(XBORTHO_EDITION_B) + defined(XBORTHO_EDITION_C) != 1
#error "define exactly one of XBORTHO_EDITION_A, XBORTHO_EDITION_B, XBORTHO_EDITION_C"
#endif

#if defined(XBORTHO_EDITION_B)
constexpr bool EditionB = true;
#else
constexpr bool EditionB = false;
#endif

#if defined(XBORTHO_EDITION_C)
constexpr bool EditionC = true;
#else
constexpr bool EditionC = false;
#endif

constexpr bool EditionA = !EditionB && !EditionC;

// The program's name, as the interface shows it, and its version.
constexpr const char *EngineName = EditionA ? "xbortho-a" : EditionB ? "xbortho-b" : "xbortho-c";
#if defined(XBORTHO_VERSION)
constexpr const char *EngineVersion = XBORTHO_VERSION;
#else
constexpr const char *EngineVersion = "unknown";
#endif
