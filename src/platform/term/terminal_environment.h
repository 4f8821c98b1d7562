#pragma once
// What the environment says about the terminal: whether the locale's
// character set is UTF-8 and whether TERM names a terminal that takes escape
// sequences. Both of the project's terminal programs (talvek's console and
// talvek-report) decide by these two tests; whether the output is a terminal
// at all is each caller's own question. Header-only, so that a program that
// does not link the console can use them.
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>

// The character set of the locale the environment chooses (LC_ALL, LC_CTYPE,
// LANG) is UTF-8. The locale is put back to "C" afterwards, so nothing else
// in the program changes with it.
inline bool LocaleIsUtf8() {
  const bool found = setlocale(LC_CTYPE, "") != nullptr;
  const bool utf8 = found && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  setlocale(LC_CTYPE, "C");
  return utf8;
}

// TERM is set, not empty, and not "dumb".
inline bool TermTakesSequences() {
  const char* type = std::getenv("TERM");
  return type && *type && std::strcmp(type, "dumb") != 0;
}
