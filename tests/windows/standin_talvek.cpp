// A stand-in for talvek.exe in the launcher's tests under Wine: it records
// where it ran and with what, then writes what a drill would have written,
// and ends with the code asked for. Each is named by an environment variable:
//   STANDIN_RECORD   a file that gets the line "FOLDER|ARGUMENTS\n"
//   STANDIN_RESULTS  a file whose bytes are appended to RESULTS.TXT
//   STANDIN_EXIT     the exit code (0 when unset)
//   STANDIN_WAIT     when set, a line is read from standard input after the
//                    record (a drill that waits for the child)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
  std::string arguments;
  for (int i = 1; i < argc; ++i) arguments += (i > 1 ? " " : "") + std::string(argv[i]);
  if (const std::string record = Variable("STANDIN_RECORD"); !record.empty())
    std::ofstream(record, std::ios::app | std::ios::binary)
        << std::filesystem::current_path().string() << "|" << arguments << "\n";
  if (!Variable("STANDIN_WAIT").empty()) {
    std::printf("The stand-in drill waits.\n");
    std::fflush(stdout);
    char line[80];
    if (!std::fgets(line, sizeof line, stdin)) return 1;
  }
  if (!std::filesystem::exists("RESULTS.TXT"))
    std::ofstream("RESULTS.TXT", std::ios::binary) << "Results for TALVEK\r\n\r\n";
  if (const std::string results = Variable("STANDIN_RESULTS"); !results.empty()) {
    std::ifstream source(results, std::ios::binary);
    std::ofstream("RESULTS.TXT", std::ios::app | std::ios::binary) << source.rdbuf();
  }
  std::printf("The stand-in drill ran.\n");
  return std::atoi(Variable("STANDIN_EXIT").c_str());
}
