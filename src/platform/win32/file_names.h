#pragma once
// File names as Windows takes them. The program's names are UTF-8 and the
// system's are wide (UTF-16); a long name is given as its full path behind
// the \\?\ prefix, which lifts the 260-character limit of the plain form.
#include <string>
#include <string_view>

// The wide form of a UTF-8 name; empty when the name is empty or not UTF-8.
std::wstring WideName(std::string_view name);

// The UTF-8 form of a wide name (what the system gives back).
std::string Utf8Name(std::wstring_view name);

// The name as the file calls take it: as it is while it and a save's new
// file beside it are short, else the full path behind \\?\ (\\?\UNC\ for a
// share). Empty when the name is not UTF-8 or cannot be made full.
std::wstring SystemPath(std::string_view name);

// A name that reaches a device rather than a file: a DOS device name as its
// last part (CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$, CONOUT$; any case,
// with or without an extension or a colon) or a name in the device space
// (\\.\ or a \\?\ name that is no drive, share or volume path).
bool NamesADevice(std::wstring_view path);

// A part of the name (a folder's or the file's own) longer than any file
// system takes: 255 UTF-16 units.
bool HasAPartTooLong(std::wstring_view path);

// The folder part of a path through its last separator (or a drive's
// colon), to which a name in that folder is joined; empty when it has none.
std::wstring FolderPrefixOf(const std::wstring& path);
