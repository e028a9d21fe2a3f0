// What a user of git, jq or ripgrep expects of a command line: help, suggestions for a slip,
// the system's reason in a file error, and a manual page and completions that list every
// command and option there is.
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "cli/cli_fixture.h"

namespace wb::test {
namespace {

namespace fs = std::filesystem;

// Compares what the program says about itself in different places. The help text serves as the
// reference: small parsers take the command and option names out of it, and matchers then look for
// those names in the manual page and the bash, zsh and fish completions. Other tests check the
// wording for mistyped names and for files that cannot be opened, and run the bash completion and
// the manual page through the real tools where needed.
class Conventions : public Cli {};

// The test creates none of the files named in the slips, yet each must end with 64 and not 1: a
// mistake in the command line is reported before a missing file is.
TEST_F(Conventions, HelpAndSuggestions) {
  const Outcome help = Run("help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out, Run("--help").out);
  const Outcome set = Run("help set");
  EXPECT_EQ(set.exitCode, 0);
  EXPECT_EQ(set.out, Run("set --help").out);
  const struct {
    const char* arguments;
    const char* message;
  } slips[] = {
      {"shwo CARX.RES", "wrenchbay: 'shwo' is not a command; did you mean 'show'?"},
      {"help sett", "wrenchbay help: 'sett' is not a command; did you mean 'set'?"},
      {"help frobnicate", "'frobnicate' is not a command; the commands are show, check, set"},
      {"show --jsno CARX.RES", "not expected: --jsno; did you mean --json?"},
      {"diff --sumary A B", "did you mean --summary?"},
      {"set CARX.RES CarMass=1", "CarMass: no such field; did you mean carMass?"},
      {"completion tcsh", "SHELL: tcsh not in {bash,zsh,fish}"},
  };
  for (const auto& slip : slips) {
    const Outcome run = Run(slip.arguments);
    EXPECT_EQ(run.exitCode, 64) << slip.arguments;
    EXPECT_NE(run.err.find(slip.message), std::string::npos) << slip.arguments << "\n" << run.err;
  }
}

// STHUGE.P3S holds only the letter x, so being called a shape file cannot depend on valid shape
// data inside. For notes.txt the message keeps the underlying reason in brackets.
TEST_F(Conventions, FileErrorsGiveTheSystemsReasonAndShapeFilesAreSaidToBeSo) {
  WriteCarSet(dir.Path(), "ANSX", SampleCar());
  WriteText(dir / "notes.txt", "my notes");
  WriteText(dir / "STHUGE.P3S", std::string(3000, 'x'));
  // A file where the folder should be: no one, root included, opens anything below it.
  WriteText(dir / "locked", "a file, not a folder");
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"show locked/CARANSX.RES", "show: Could not open locked/CARANSX.RES: Not a directory"},
      {"show CARNONE.RES", "show: Could not open CARNONE.RES: No such file or directory"},
      {"show STANSX.P3S", "show: STANSX.P3S is a shape file, not a car resource file"},
      {"show STHUGE.P3S", "show: STHUGE.P3S is a shape file, not a car resource file"},
      {"show notes.txt", "show: notes.txt is not a car resource file (RES file is too small)"},
      {"set CARANSX.RES locked/CARANSX.RES carMass=1",
       "set: Could not open locked/CARANSX.RES: Not a directory"},
      {"export CARANSX.RES -o locked/car.json",
       "export: Could not write locked/car.json: Not a directory"},
      {"check locked/CARANSX.RES", "locked/CARANSX.RES: no such file or folder"},
  };
  for (const auto& c : cases) {
    const Outcome run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, 1) << c.arguments;
    // Both streams are joined because check prints its findings about a car on standard output,
    // while the other commands here complain on standard error.
    EXPECT_NE((run.err + run.out).find(c.message), std::string::npos) << c.arguments << "\n"
                                                                      << run.err << run.out;
  }
}

// The words of a command's help that name its options: "--json", "-o" ...
std::set<std::string> OptionsInHelp(const std::string& help) {
  std::set<std::string> options;
  // The second group is the bare name; the first takes the space or comma before it, so a hyphen
  // inside a word does not start an option.
  const std::regex option(R"((^|[ ,])(--?[a-z][a-z-]*))");
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    // Only lines indented by two spaces and then a dash introduce options; command lines and
    // wrapped descriptions are passed over.
    if (!line.starts_with("  -")) continue;
    // The search starts at 2 to skip the indentation, so the next double space ends the column of
    // names. From "  -o, --output FILE  text" this keeps -o and --output, and an option mentioned
    // in the description is not counted.
    const std::string names = line.substr(0, line.find("  ", 2));
    for (auto it = std::sregex_iterator(names.begin(), names.end(), option);
         it != std::sregex_iterator(); ++it) {
      options.insert((*it)[2]);
    }
  }
  return options;
}

std::vector<std::string> CommandsInHelp(const std::string& help) {
  std::vector<std::string> commands;
  // 11 is the length of the heading with its two line breaks, so reading starts at the first
  // command. The list ends at the first line without the indentation.
  std::istringstream lines(help.substr(help.find("\nCommands:\n") + 11));
  for (std::string line; std::getline(lines, line) && line.starts_with("  ");) {
    // The name runs from column 2 to the next space: in "  show  ..." that space is at 6, which
    // leaves 4 characters.
    commands.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  return commands;
}

// Whether the manual page names the option in bold, first or after another of its names
// (roff escapes the hyphens).
bool ManNames(const std::string& man, const std::string& option) {
  // In a replacement text only the dollar sign is special, so the backslash is kept and --json
  // becomes \-\-json.
  const std::string roff = std::regex_replace(option, std::regex("-"), "\\-");
  return man.find("\\fB" + roff) != std::string::npos || man.find(", " + roff) != std::string::npos;
}

// Whether the zsh completion names the option: alone ("--json[") or in a group of its names.
bool ZshNames(const std::string& zsh, const std::string& option) {
  // In a group such as {-o,--output} the first name is followed by a comma and the last by a
  // brace. Requiring one of these endings keeps --keys from being found inside --keys-file.
  for (const char* after : {"[", ",", "}"}) {
    if (zsh.find(option + after) != std::string::npos) return true;
  }
  return false;
}

// Whether one line of the fish completion holds both parts.
bool FishNames(const std::string& fish, const std::string& condition, const std::string& flag) {
  // Both parts must be on the same line, since the flag on its own could belong to another
  // command.
  std::istringstream lines(fish);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(condition) != std::string::npos && line.find(flag) != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST_F(Conventions, TheManPageAndTheCompletionsListEveryCommandAndOption) {
  const std::string program = Run("--help").out;
  const std::vector<std::string> commands = CommandsInHelp(program);
  // A short list would let the loops below pass while checking little, so the test stops here.
  ASSERT_GE(commands.size(), 8u) << program;
  const std::string man = Run("help --man").out;
  const std::string bash = Run("completion bash").out;
  const std::string zsh = Run("completion zsh").out;
  const std::string fish = Run("completion fish").out;
  for (const std::string& option : OptionsInHelp(program)) {
    EXPECT_TRUE(ManNames(man, option)) << option;
    EXPECT_NE(bash.find(" " + option), std::string::npos) << option;
    EXPECT_TRUE(ZshNames(zsh, option)) << option;
  }
  for (const std::string& command : commands) {
    EXPECT_NE(man.find(".SS " + command + "\n"), std::string::npos) << command;
    EXPECT_NE(bash.find("    " + command + ") words="), std::string::npos) << command;
    EXPECT_NE(zsh.find("    '" + command + ":"), std::string::npos) << command;
    EXPECT_NE(fish.find("-a " + command + " -d"), std::string::npos) << command;
    const std::string help = Run("help " + command).out;
    const std::set<std::string> options = OptionsInHelp(help);
    EXPECT_TRUE(options.contains("--help")) << command;
    // The text from this command's heading onward is kept; the checks below cut it at the next
    // heading, so an option documented only under another command does not count.
    const std::string section = man.substr(man.find(".SS " + command + "\n"));
    const std::string zshCase = zsh.substr(zsh.find("    " + command + ")\n"));
    for (const std::string& option : options) {
      // Searching from 4 steps over this section's own .SS, which stands at 0. The last section
      // has no heading after it and runs to the end of the page.
      EXPECT_TRUE(ManNames(section.substr(0, section.find(".SS ", 4)), option))
          << command << " " << option;
      EXPECT_TRUE(ZshNames(zshCase.substr(0, zshCase.find(";;")), option))
          << command << " " << option;
      const std::string name = option.substr(option.find_first_not_of('-'));
      // Fish takes names without dashes, long ones after -l and short ones after -s: --json
      // becomes -l json and -o becomes -s o. The quote that closes the condition below keeps a
      // command from matching a longer name that begins with it.
      const std::string flag = option.starts_with("--") ? " -l " + name : " -s " + name;
      EXPECT_TRUE(FishNames(fish, "__fish_seen_subcommand_from " + command + "'", flag))
          << command << " " << option;
    }
  }
  // The files the build wrote and cmake --install installs are these.
  EXPECT_EQ(Slurp(WRENCHBAY_DOCS_DIR "/wrenchbay.1"), man);
  EXPECT_EQ(Slurp(WRENCHBAY_DOCS_DIR "/wrenchbay.bash"), bash);
  EXPECT_EQ(Slurp(WRENCHBAY_DOCS_DIR "/_wrenchbay"), zsh);
  EXPECT_EQ(Slurp(WRENCHBAY_DOCS_DIR "/wrenchbay.fish"), fish);
}

TEST_F(Conventions, TheCompletionsWorkInTheirShells) {
  WriteText(dir / "c.bash", Run("completion bash").out);
  // After bash -c the first argument becomes $0 and the second $1. $0 is left unquoted so that it
  // splits: "show --j" with index 2 gives the words wrenchbay, show and --j, with the last one
  // being completed. The single quotes stop the outer shell from expanding these itself.
  const std::string complete =
      "bash -c 'source c.bash; COMP_WORDS=(wrenchbay $0); COMP_CWORD=$1; _wrenchbay; "
      "printf \"%s\\n\" \"${COMPREPLY[@]}\"'";
  // The index counts the program name as word 0, so 1 completes the command. Each call overwrites
  // reply.txt.
  const auto reply = [&](const std::string& words, int word) {
    const std::string command = "cd '" + dir.Path().string() + "' && " + complete + " '" + words +
                                "' " + std::to_string(word) + " > reply.txt";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return Slurp(dir / "reply.txt");
  };
  EXPECT_EQ(reply("sho", 1), "show\n");
  EXPECT_EQ(reply("sh", 1), "show\nshape\n") << "in the order of the help";
  EXPECT_EQ(reply("show --j", 2), "--json\n");
  EXPECT_EQ(reply("diff --s", 2), "--summary\n");
  EXPECT_EQ(reply("completion z", 2), "zsh\n");
  // Without groff on the machine this part is skipped and the test can still pass.
  if (std::system("command -v groff >/dev/null") == 0) {
    WriteText(dir / "wrenchbay.1", Run("help --man").out);
    const std::string check =
        "cd '" + dir.Path().string() + "' && groff -man -Tutf8 -ww -z wrenchbay.1 2>groff.txt";
    EXPECT_EQ(std::system(check.c_str()), 0);
    // Groff can end with 0 after mere warnings, so its error output has to be empty too.
    EXPECT_EQ(Slurp(dir / "groff.txt"), "") << "the manual page is roff without a warning";
  }
}

}  // namespace
}  // namespace wb::test
