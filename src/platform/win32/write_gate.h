#pragma once
// The gate between the writes to the program's files and the stops from
// outside. A stop on Windows comes on a thread of its own (Ctrl+C,
// Ctrl+Break, the console window closed); before it ends the program it
// bars the writes, which waits for those under way and lets no later one
// begin, so a stop falls before or after a write, never inside it.

// Held by each write for its length; writes on several threads may hold it
// at once.
struct WriteUnderWay {
  WriteUnderWay();
  ~WriteUnderWay();
  WriteUnderWay(const WriteUnderWay&) = delete;
  WriteUnderWay& operator=(const WriteUnderWay&) = delete;
};

// Waits for the writes under way and bars every later one until the program
// ends. Called by a stop that ends the program, never by a writer.
void BarWritesForGood();
