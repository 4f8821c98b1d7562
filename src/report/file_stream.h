#pragma once
// A file that talvek-report reads, handed over a megabyte at a time: a log
// of any size is read in bounded memory.
#include <functional>
#include <string>
#include <string_view>

enum class FileStreamed { Whole, Missing, Failed };

// Opens the regular file at path without waiting (a pipe without a writer
// cannot hold the report) and hands all its bytes, in order, to take.
// Missing and Failed set error to what is wrong; an entry that is not a
// regular file is refused before anything is read.
FileStreamed StreamRegularFile(const std::string& path, const std::function<void(std::string_view)>& take,
                               std::string& error);
