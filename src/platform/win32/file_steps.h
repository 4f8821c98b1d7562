#pragma once
// A write to the program's files is one step that a stop from outside never
// cuts. A stop on Windows comes on a thread of its own (Ctrl+C, Ctrl+Break,
// the console window closed): its handler calls HoldFileStepsForGood before
// it ends the process, which waits for a write under way and lets no later
// one begin, so the stop falls before or after a write, never inside it.
struct FileStep {
  FileStep();
  ~FileStep();
  FileStep(const FileStep&) = delete;
  FileStep& operator=(const FileStep&) = delete;
};

// Waits for the write under way, if any, and holds back every later one
// until the process ends.
void HoldFileStepsForGood();
