// The manual page and the shell completions, written from the command line's own table of
// commands and options (the one `--help` prints), so that they always list what the program
// takes. The build writes them with `wrenchbay help --man` and `wrenchbay completion SHELL`;
// `cmake --install` puts them where man and the shells look.
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace wb::cli {

// The help's group of the commands, by which CommandsOf tells them from the other options.
inline constexpr std::string_view kCommandsGroup = "Commands";
// The commands of the program, in the order of the help.
std::vector<const CLI::App*> CommandsOf(const CLI::App& program);
// The options a user gives (not the positionals), shown ones only.
std::vector<const CLI::Option*> OptionsOf(const CLI::App& app);
// Whether the option takes a value (a flag takes none).
inline bool TakesValue(const CLI::Option& option) {
  return option.get_expected_min() > 0;
}

// The manual page in roff (man(7)), section 1.
void WriteManPage(std::ostream& out, const CLI::App& program, std::string_view version);

inline constexpr std::string_view kCompletionShells[] = {"bash", "zsh", "fish"};
// The completion script for the shell: commands, their options, and file names.
void WriteCompletion(std::ostream& out, const CLI::App& program, std::string_view shell);

}  // namespace wb::cli
