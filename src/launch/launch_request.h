#pragma once
// The launcher's command line:
//
//   talvek-launch [NAME] [PARAMETER...]     a drill (or what PARAMETER asks)
//   talvek-launch --progress [NAME]         the progress page in the browser
//   talvek-launch --help | --version
//
// Options come before NAME ("--" ends them, for a name that begins with
// "-"); everything after NAME goes to talvek as it is. A first word that
// begins with "/" is talvek's (/C, /S), so `talvek-launch /C` asks who is
// practising and opens that child's settings.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LaunchRequest {
  enum class What { Drill, Progress, Help, Version, Wrong };
  What what = What::Drill;
  std::optional<std::string> name;
  std::vector<std::string> parameters;
  std::string wrong;  // for Wrong: what is wrong
};

LaunchRequest ParseLaunchArguments(const std::vector<std::string>& arguments);

// The usage, naming the children's folder as the user's system does
// (ChildrenFolderAsWritten).
std::string LaunchUsageText(std::string_view childrenFolder);
