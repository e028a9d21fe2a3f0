/*
 * Turns the CLI11 command tree into text for other programs: a roff manual page and completion
 * scripts for bash, zsh and fish. WriteManPage and WriteCompletion start the work and walk the
 * tree through CommandsOf and OptionsOf, so a hidden option or a subcommand outside the commands'
 * group stays out of both. Descriptions are first unwrapped by Joined or shortened by Summary, and
 * then escaped for their target by Roff, ZshQuoted or FishQuoted; the order matters, since
 * escaping adds characters that the shortening would count or cut through. The commands must be
 * registered before either writer is called.
 */
#include "cli/command_docs.h"

#include <algorithm>
#include <sstream>

namespace wb::cli {
namespace {

constexpr std::string_view kProgram = "wrenchbay";

// ---- roff ----

// A text as roff takes it: backslashes and hyphens escaped, and a line that would start with
// "." or "'" (a request) started with a zero-width character.
std::string Roff(std::string_view text) {
  std::string out;
  // The text counts as starting a line even where the caller has already written something before
  // it; the zero-width character changes nothing there.
  bool lineStart = true;
  for (const char c : text) {
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      // A bare hyphen may be set as a typographic one, and an option copied from the page would
      // then not match what the program takes.
      out += "\\-";
    } else {
      out += c;
    }
    lineStart = c == '\n';
  }
  return out;
}

// The help's texts are broken for a terminal of 80 columns; man breaks them itself, so the
// lines of a paragraph are joined again. A blank line or a line that starts with spaces
// keeps its break.
std::string Joined(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  // With at equal to the size there is one more, empty line, so a text that ends in a newline
  // keeps it. Without a final newline, end + 1 steps past the size and ends the loop.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    if (!out.empty()) {
      // For the lines "a", "b", "" and "c" the result is "a b", a blank line and "c": the empty
      // line adds one break, and because out then ends in a break, "c" adds the second.
      const bool keepBreak = line.empty() || line.front() == ' ' || out.back() == '\n';
      out += keepBreak ? '\n' : ' ';
    }
    out += line;
    at = end + 1;
  }
  return out;
}

std::string OptionNames(const CLI::Option& option) {
  std::string names;
  for (const std::string& name : option.get_snames()) {
    // The std::string around the dash makes this a concatenation; two plain literals could not be
    // added.
    names += (names.empty() ? "" : ", ") + std::string("-") + name;
  }
  for (const std::string& name : option.get_lnames()) {
    names += (names.empty() ? "" : ", ") + std::string("--") + name;
  }
  return names;
}

std::string TypeName(const CLI::Option& option) {
  // A flag gets an empty name here, which makes ManOption leave out the italic part.
  return TakesValue(option) ? option.get_type_name() : std::string();
}

void ManOption(std::ostream& out, const CLI::Option& option) {
  // .TP takes the next line as the tag and what follows as its indented body, so names and type
  // must stay on one line.
  out << ".TP\n\\fB" << Roff(OptionNames(option)) << "\\fR";
  if (const std::string type = TypeName(option); !type.empty()) {
    out << " \\fI" << Roff(type) << "\\fR";
  }
  out << '\n' << Roff(Joined(option.get_description())) << '\n';
}

// A positional by the type name it was given ("FILE... NAME=VALUE..."), or else its name.
std::string PositionalName(const CLI::Option& option) {
  const std::string type = option.get_type_name();
  // TEXT is CLI11's type name for a plain string and says nothing about the argument, so the
  // positional's own name is shown instead.
  return type.empty() || type == "TEXT" ? option.get_name(true) : type;
}

void ManPositional(std::ostream& out, const CLI::Option& option) {
  out << ".TP\n\\fI" << Roff(PositionalName(option)) << "\\fR\n"
      << Roff(Joined(option.get_description())) << '\n';
}

std::vector<const CLI::Option*> PositionalsOf(const CLI::App& app) {
  // The counterpart of OptionsOf: an option with a positional name lands here whatever its group,
  // and is left out there.
  return app.get_options([](const CLI::Option* option) { return option->get_positional(); });
}

void ManCommand(std::ostream& out, const CLI::App& command) {
  out << ".SS " << Roff(command.get_name()) << '\n'
      << Roff(Joined(command.get_description())) << "\n.PP\n\\fB" << kProgram << ' '
      << Roff(command.get_name()) << "\\fR";
  // Builds the usage line from the positionals; diff, whose FILE is a plain string, gives
  // "wrenchbay diff FILE [OPTIONS]".
  for (const CLI::Option* positional : PositionalsOf(command)) {
    out << " \\fI" << Roff(PositionalName(*positional)) << "\\fR";
  }
  if (!OptionsOf(command).empty()) out << " [\\fIOPTIONS\\fR]";
  out << '\n';
  for (const CLI::Option* positional : PositionalsOf(command)) ManPositional(out, *positional);
  for (const CLI::Option* option : OptionsOf(command)) ManOption(out, *option);
  if (const std::string footer = command.get_footer(); !footer.empty()) {
    out << ".PP\n" << Roff(Joined(footer)) << '\n';
  }
}

// ---- completions ----

std::vector<std::string> Flags(const CLI::Option& option) {
  // One word per spelling, where OptionNames makes one string for display: the shells compare
  // whole words.
  std::vector<std::string> flags;
  for (const std::string& name : option.get_snames()) flags.push_back("-" + name);
  for (const std::string& name : option.get_lnames()) flags.push_back("--" + name);
  return flags;
}

std::string Words(const std::vector<std::string>& words) {
  std::string joined;
  // Nothing is quoted, so the words must hold no spaces or shell characters; command names and
  // flags are what is passed.
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

std::vector<std::string> FlagsOf(const CLI::App& app) {
  std::vector<std::string> flags;
  for (const CLI::Option* option : OptionsOf(app)) {
    // The temporary vector lives until the loop ends, so its strings can be moved out.
    for (std::string& flag : Flags(*option)) flags.push_back(std::move(flag));
  }
  return flags;
}

// A description short enough for the shells that show one beside each word: its first
// sentence, at most some 70 characters.
std::string Summary(std::string_view text) {
  constexpr std::size_t kLongest = 70;
  std::string line = Joined(text);
  // Breaks that Joined kept become spaces first, so that a sentence ending at such a break is also
  // found by the search for ". ". A full stop at the very end has no space after it and stays.
  std::replace(line.begin(), line.end(), '\n', ' ');
  if (const std::size_t stop = line.find(". "); stop != std::string::npos) line.resize(stop);
  if (line.size() > kLongest) {
    // The search starts at index 70 itself, so a word that ends just at the limit is kept. The
    // text of diff's --summary has a space there and becomes "An array field as one line that
    // counts its differing elements, and the...", 73 characters with the dots.
    line.resize(line.rfind(' ', kLongest));
    line += "...";
  }
  return line;
}

// Inside a zsh single-quoted word: ' ends it, and [ ] : delimit the parts of an option's
// description for _arguments.
std::string ZshQuoted(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\'') {
      // A single-quoted word has no escape for its own quote, so the word is closed, a quoted '
      // added and the word opened again. The caller writes the outer quotes.
      out += "'\\''";
    } else if (c == '[' || c == ']' || c == ':') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

// Inside a fish single-quoted word: \ and ' are escaped.
std::string FishQuoted(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

void BashCompletion(std::ostream& out, const CLI::App& program) {
  std::vector<std::string> commands;
  for (const CLI::App* command : CommandsOf(program)) commands.push_back(command->get_name());
  // The script looks for the first command name before the cursor and offers that command's flags,
  // or the command names and the program's flags while there is none. After "wrenchbay diff --j"
  // it finds diff and offers --json.
  out << "# bash completion for " << kProgram << " (written by '" << kProgram
      << " completion bash')\n"
      << "_wrenchbay() {\n"
      << "  local cur=${COMP_WORDS[COMP_CWORD]} command= i\n"
      << "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      << "    case ${COMP_WORDS[i]} in\n"
      << "      " <<
      [&] {
        // The names joined with | make a single case pattern.
        std::string cases;
        for (const std::string& c : commands) cases += (cases.empty() ? "" : "|") + c;
        return cases;
      }()
      << ") command=${COMP_WORDS[i]}; break ;;\n"
      << "    esac\n"
      << "  done\n"
      << "  local words\n"
      << "  case $command in\n"
      << "    '') words=\"" << Words(commands) << ' ' << Words(FlagsOf(program)) << "\" ;;\n";
  for (const CLI::App* command : CommandsOf(program)) {
    out << "    " << command->get_name() << ") words=\"" << Words(FlagsOf(*command)) << "\" ;;\n";
  }
  // help and completion take words from a fixed list, so these are added to their flags and file
  // names are withheld from them. Elsewhere file names are offered too, also before a command is
  // given, unless the word starts with a dash.
  out << "  esac\n"
      << "  case $command in\n"
      << "    help) [[ $cur != -* ]] && words=\"$words " << Words(commands) << "\" ;;\n"
      << "    completion) [[ $cur != -* ]] && words=\"$words bash zsh fish\" ;;\n"
      << "  esac\n"
      << "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
      << "  if [[ $cur != -* && $command != help && $command != completion ]]; then\n"
      << "    COMPREPLY+=($(compgen -f -- \"$cur\"))\n"
      << "  fi\n"
      << "}\n"
      << "complete -o filenames -F _wrenchbay " << kProgram << '\n';
}

std::string ZshSpec(const CLI::Option& option) {
  const std::vector<std::string> flags = Flags(option);
  const std::string help = ZshQuoted(Summary(option.get_description()));
  const std::string value =
      TakesValue(option) ? ":" + ZshQuoted(Summary(option.get_type_name())) + ":_files" : "";
  // Braces around a single word are not expanded by the shell, so an option with one spelling
  // needs this plain form.
  if (flags.size() == 1) return "'" + flags.front() + "[" + help + "]" + value + "'";
  // For -o and --output this gives '(-o --output)'{-o,--output}'[help]'. The braces stand outside
  // the quotes and expand to one spec per spelling; the list in parentheses stops zsh from
  // offering the other spelling once one is used.
  return "'(" + Words(flags) + ")'{" +
         [&] {
           std::string joined;
           for (const std::string& flag : flags) joined += (joined.empty() ? "" : ",") + flag;
           return joined;
         }() +
         "}'[" + help + "]" + value + "'";
}

void ZshCompletion(std::ostream& out, const CLI::App& program) {
  // The #compdef tag must stay the first line, since zsh's completion system looks for it there.
  out << "#compdef " << kProgram << "\n# zsh completion for " << kProgram << " (written by '"
      << kProgram << " completion zsh')\n\n_wrenchbay() {\n  local -a commands\n  commands=(\n";
  for (const CLI::App* command : CommandsOf(program)) {
    // _describe splits each entry at its colon, so a colon inside the description has to arrive
    // escaped, as ZshQuoted leaves it.
    out << "    '" << command->get_name() << ":" << ZshQuoted(Summary(command->get_description()))
        << "'\n";
  }
  // zsh counts words from 1 and the program is the first, so word 2 is where a command or a
  // program option goes; for later words the script picks the command by words[2].
  out << "  )\n  if (( CURRENT == 2 )); then\n    _describe -t commands command commands\n"
      << "    _arguments";
  for (const CLI::Option* option : OptionsOf(program)) out << " \\\n      " << ZshSpec(*option);
  out << "\n    return\n  fi\n  case $words[2] in\n";
  for (const CLI::App* command : CommandsOf(program)) {
    out << "    " << command->get_name() << ")\n      _arguments";
    for (const CLI::Option* option : OptionsOf(*command)) {
      out << " \\\n        " << ZshSpec(*option);
    }
    if (command->get_name() == "help") {
      out << " \\\n        '1:command:(" << [&] {
        std::string names;
        for (const CLI::App* c : CommandsOf(program))
          names += (names.empty() ? "" : " ") + c->get_name();
        return names;
      }() << ")'";
    } else if (command->get_name() == "completion") {
      out << " \\\n        '1:shell:(bash zsh fish)'";
    } else {
      // The star lets the file argument repeat, while the 1 in the other two specs allows a single
      // word.
      out << " \\\n        '*:file:_files'";
    }
    out << " ;;\n";
  }
  // When zsh autoloads the file, the first run would just define the function; this call makes it
  // answer that first request as well.
  out << "  esac\n}\n\n_wrenchbay \"$@\"\n";
}

void FishOption(std::ostream& out, const CLI::Option& option, const std::string& condition) {
  out << "complete -c " << kProgram << " -n '" << condition << "'";
  // fish wants the names without dashes, so the raw names are used here and not Flags.
  for (const std::string& name : option.get_snames()) out << " -s " << name;
  for (const std::string& name : option.get_lnames()) out << " -l " << name;
  if (TakesValue(option)) out << " -r";
  out << " -d '" << FishQuoted(Summary(option.get_description())) << "'\n";
}

void FishCompletion(std::ostream& out, const CLI::App& program) {
  out << "# fish completion for " << kProgram << " (written by '" << kProgram
      << " completion fish')\n";
  std::string commands;
  for (const CLI::App* command : CommandsOf(program)) {
    commands += (commands.empty() ? "" : " ") + command->get_name();
  }
  for (const CLI::App* command : CommandsOf(program)) {
    // The condition holds until a subcommand is given, and -f keeps file names out of the list of
    // commands.
    out << "complete -c " << kProgram << " -n '__fish_use_subcommand' -f -a " << command->get_name()
        << " -d '" << FishQuoted(Summary(command->get_description())) << "'\n";
  }
  for (const CLI::Option* option : OptionsOf(program))
    FishOption(out, *option, "__fish_use_subcommand");
  for (const CLI::App* command : CommandsOf(program)) {
    const std::string condition = "__fish_seen_subcommand_from " + command->get_name();
    for (const CLI::Option* option : OptionsOf(*command)) FishOption(out, *option, condition);
  }
  // fish splits the quoted list at its spaces, so one line offers each command name.
  out << "complete -c " << kProgram << " -n '__fish_seen_subcommand_from help' -f -a '" << commands
      << "'\n"
      << "complete -c " << kProgram
      << " -n '__fish_seen_subcommand_from completion' -f -a 'bash zsh fish'\n";
}

}  // namespace

std::vector<const CLI::App*> CommandsOf(const CLI::App& program) {
  // The filter looks at the registered subcommands, parsed or not. The group is set by the
  // constructor of Commands, so before that runs the result is empty.
  return program.get_subcommands(
      [](const CLI::App* command) { return command->get_group() == kCommandsGroup; });
}

std::vector<const CLI::Option*> OptionsOf(const CLI::App& app) {
  return app.get_options([](const CLI::Option* option) {
    // CLI11 hides an option from the help by giving it an empty group.
    return !option->get_positional() && !option->get_group().empty();
  });
}

void WriteManPage(std::ostream& out, const CLI::App& program, std::string_view version) {
  // Used twice: up to its first ". " in the NAME line, which needs the form "name \- text" for
  // whatis and apropos, and whole under DESCRIPTION. Without a ". " the whole text goes into both.
  const std::string description = Joined(program.get_description());
  out << ".\\\" The manual page of " << kProgram << ", written by '" << kProgram
      << " help --man' from the program's own table of commands and options.\n"
      << ".TH WRENCHBAY 1 \"\" \"" << Roff(version) << "\" \"User Commands\"\n"
      << ".SH NAME\n"
      << kProgram << " \\- " << Roff(description.substr(0, description.find(". "))) << '\n'
      << ".SH SYNOPSIS\n.B " << kProgram << "\n[\\fIOPTIONS\\fR]\n.br\n.B " << kProgram
      << "\n\\fICOMMAND\\fR [\\fIARGUMENTS\\fR...]\n"
      << ".SH DESCRIPTION\n"
      << Roff(description) << '\n'
      << ".SH OPTIONS\n";
  for (const CLI::Option* positional : PositionalsOf(program)) ManPositional(out, *positional);
  for (const CLI::Option* option : OptionsOf(program)) ManOption(out, *option);
  out << ".SH COMMANDS\n";
  for (const CLI::App* command : CommandsOf(program)) ManCommand(out, *command);
  // The program's footer becomes this section's body, so it has to describe the exit codes.
  out << ".SH EXIT STATUS\n"
      << Roff(Joined(program.get_footer())) << '\n'
      << ".SH SEE ALSO\nThe README of the program, which shows every command at work.\n";
}

void WriteCompletion(std::ostream& out, const CLI::App& program, std::string_view shell) {
  if (shell == "bash") {
    BashCompletion(out, program);
  } else if (shell == "zsh") {
    ZshCompletion(out, program);
  } else {
    // Every other name ends up here, so the caller has to check it against kCompletionShells
    // first.
    FishCompletion(out, program);
  }
}

}  // namespace wb::cli
