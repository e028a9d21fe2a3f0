// The reading half of the file layer: names, searches, whole-file reads, stamps, deletes
// and folders. The writing half is in file_writes.cpp.
#include "platform/files.h"

#include <algorithm>
#include <filesystem>

#include "platform/host_paths.h"

namespace wb {

namespace host_paths {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperAsciiLetter(c);
  return result;
}

// Cuts just after the last separator of either kind, so the two parts put together give the path
// back: "A/B\C.RES" gives "A/B\" and "C.RES", a bare name gives an empty folder, and "A\" gives an
// empty name. Both parts are views into the caller's text and must not outlive it.
SplitPath Split(std::string_view programPath) {
  std::size_t cut = programPath.size();
  while (cut > 0 && !IsSeparator(programPath[cut - 1])) --cut;
  return {programPath.substr(0, cut), programPath.substr(cut)};
}

std::string Join(const std::string& hostFolder, std::string_view name) {
  // An empty folder means the current one. Putting a "/" before the name here would turn a
  // relative path into one from the root.
  if (hostFolder.empty()) return std::string(name);
  if (hostFolder.back() == '/') return hostFolder + std::string(name);
  return hostFolder + "/" + std::string(name);
}

HostParts SplitHost(const std::string& hostPath) {
  // Only "/" counts here, unlike in Split: this is already a host path, and a "\" in it can be
  // part of a name. "/X" gives "/" and "X".
  const std::size_t cut = hostPath.find_last_of('/');
  if (cut == std::string::npos) return {"", hostPath};
  return {hostPath.substr(0, cut + 1), hostPath.substr(cut + 1)};
}

// When no such folder is found the prefix comes back merely converted, so the caller's next step
// on it is what reports the failure. An empty prefix stays empty and stands for the current
// folder.
std::string ResolveFolder(std::string_view folderPrefix) {
  if (folderPrefix.empty()) return {};
  return ResolveExisting(folderPrefix).value_or(HostPath(folderPrefix));
}

std::string ExactHostPath(std::string_view programPath) {
  const SplitPath parts = Split(programPath);
  return Join(ResolveFolder(parts.folder), parts.name);
}

// Keeps the first, by NameLess, of the names equal to one regardless of case.
class SpellingSink final : public EntrySink {
 public:
  // The sink keeps only a view of the name, so the text must live until the listing is over.
  explicit SpellingSink(std::string_view name) : name_(name) {}
  bool Wants(std::string_view name) const override { return SameNameIgnoringCase(name, name_); }
  void Take(std::string_view name, EntryKind) override {
    // Keeping the smallest name makes the result independent of the order in which the host lists.
    // With "cars" and "Cars" both on disk, a search for "CARS" gives "Cars" either way, since "C"
    // sorts before "c" once the letters tie.
    if (!found_ || NameLess(name, *found_)) found_ = std::string(name);
  }
  std::optional<std::string> Found() && { return std::move(found_); }

 private:
  std::string_view name_;
  std::optional<std::string> found_;
};

namespace {

// How a folder of a path is spelt on disk, as one listing in the current scope showed it.
struct FolderSpellingAnswer {
  std::string hostFolder;  // the folder holding it, as FolderKey gives it
  std::string name;        // as asked for
  // Empty while answered is set means that no spelling was found, which is remembered like any
  // other answer.
  std::optional<std::string> spelling;
  // Stays false for a question that ExpectFolder has put, until a listing or FolderSpelling fills
  // in the answer.
  bool answered = false;
};

struct ScopeState {
  int depth = 0;
  // Goes up with each outermost scope and each renewal. The first scope gets 1, which leaves 0
  // free to mean that no scope lives.
  uint64_t serial = 0;
  std::vector<FolderSpellingAnswer> folders;
};

ScopeState& Scope() {
  static ScopeState scope;
  return scope;
}

// "" and "." are the same folder, and so are "A/B" and "A/B/".
std::string FolderKey(const std::string& hostFolder) {
  std::string key = hostFolder.empty() ? std::string(".") : hostFolder;
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  // The size test above keeps the root as "/". Only the end of the path is evened out: "./A" and
  // "A" remain different keys, which costs no more than a second listing.
  return key;
}

// The name is compared byte for byte, so "CARS" and "cars" are separate questions. The pointer
// leads into the scope's vector and is good only until an entry is added or erased.
FolderSpellingAnswer* FindAnswer(const std::string& key, std::string_view name) {
  for (FolderSpellingAnswer& answer : Scope().folders) {
    if (answer.hostFolder == key && answer.name == name) return &answer;
  }
  return nullptr;
}

// Hands a listing's entries to the sink and finds the spellings asked for on the way.
class AnsweringSink final : public EntrySink {
 public:
  // found_ takes its size from pending_, not from the parameter, which has been moved from by
  // then. This relies on pending_ being declared before found_.
  AnsweringSink(EntrySink& inner, std::vector<FolderSpellingAnswer*> pending)
      : inner_(inner), pending_(std::move(pending)), found_(pending_.size()) {}
  // Wider than what the inner sink wants, so that the spellings asked for come through as well.
  // Take therefore has to ask the inner sink again before it passes a name on.
  bool Wants(std::string_view name) const override { return inner_.Wants(name) || Asked(name); }
  // Claims the info only for names the inner sink wants itself, which is why TakeWithInfo can pass
  // them on without another check.
  bool WantsInfo(std::string_view name) const override {
    return inner_.Wants(name) && inner_.WantsInfo(name);
  }
  void Take(std::string_view name, EntryKind kind) override {
    if (inner_.Wants(name)) inner_.Take(name, kind);
    Note(name);
  }
  void TakeWithInfo(std::string_view name, const EntryInfo& info) override {
    inner_.TakeWithInfo(name, info);
    Note(name);
  }
  // To be called only after the whole folder was listed: a question without a match is then
  // settled as "no such name". The pointers lead into the scope's vector, which must not have
  // changed since they were collected.
  void Answer() {
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      pending_[i]->spelling = std::move(found_[i]);
      pending_[i]->answered = true;
    }
  }

 private:
  bool Asked(std::string_view name) const {
    return std::any_of(pending_.begin(), pending_.end(), [&](const FolderSpellingAnswer* answer) {
      return SameNameIgnoringCase(answer->name, name);
    });
  }
  // As FindSpelling: the first by NameLess of the names equal regardless of case.
  void Note(std::string_view name) {
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      if (!SameNameIgnoringCase(pending_[i]->name, name)) continue;
      if (!found_[i] || NameLess(name, *found_[i])) found_[i] = std::string(name);
    }
  }
  EntrySink& inner_;
  std::vector<FolderSpellingAnswer*> pending_;
  std::vector<std::optional<std::string>> found_;
};

// The spelling of a folder on the way to a path, remembered for the rest of the scope.
std::optional<std::string> FolderSpelling(FileSystem& fs, const std::string& hostFolder,
                                          std::string_view name) {
  // Outside a scope nothing is remembered, and each call lists the folder again.
  if (Scope().depth == 0) return FindSpelling(fs, hostFolder, name);
  const std::string key = FolderKey(hostFolder);
  if (FolderSpellingAnswer* answer = FindAnswer(key, name); answer && answer->answered) {
    return answer->spelling;
  }
  std::optional<std::string> spelling = FindSpelling(fs, hostFolder, name);
  // ExpectFolder may have left this question open. Filling in that entry, instead of adding a
  // second one, keeps one entry for each folder and name.
  if (FolderSpellingAnswer* answer = FindAnswer(key, name)) {
    answer->spelling = spelling;
    answer->answered = true;
  } else {
    Scope().folders.push_back({key, std::string(name), spelling, true});
  }
  return spelling;
}

// Forgets what the scope knows of the folders in hostFolder (the program made one there).
void ForgetFoldersIn(const std::string& hostFolder) {
  const std::string key = FolderKey(hostFolder);
  std::erase_if(Scope().folders,
                [&](const FolderSpellingAnswer& answer) { return answer.hostFolder == key; });
}

// Walks a host path component by component, as a resolution does: a component that does not
// exist as spelt is replaced by what respell gives for it (with the path resolved so far, ""
// or ending in "/", and whether a "/" follows it, so that it names a folder); nothing from
// respell ends the walk with nothing.
template <typename Respell>
std::optional<std::string> ResolveComponents(FileSystem& fs, const std::string& exact,
                                             Respell respell) {
  // The path must not be empty, which both callers check. For "cars/car1.res" where the disk has
  // "CARS/CAR1.RES", respell is asked for "cars" in "" and then for "car1.res" in "CARS/", and the
  // result is "CARS/CAR1.RES".
  std::string resolved = exact.front() == '/' ? "/" : "";
  std::size_t at = 0;
  while (at < exact.size()) {
    std::size_t end = exact.find('/', at);
    if (end == std::string::npos) end = exact.size();
    const std::string_view component = std::string_view(exact).substr(at, end - at);
    at = end + 1;
    // Doubled and trailing separators give empty components, which are dropped: "A//B" becomes
    // "A/B".
    if (component.empty()) continue;
    std::string candidate = resolved + std::string(component);
    // "." and ".." go into the result as they stand, since no other spelling of them could be
    // looked for. A component that exists as spelt costs one query and no listing.
    if (component != "." && component != ".." && !fs.Info(candidate)) {
      const std::optional<std::string> spelling = respell(resolved, component, end < exact.size());
      if (!spelling) return std::nullopt;
      candidate = resolved + *spelling;
    }
    resolved = candidate + "/";
  }
  // Each step ends in "/", so the last one is taken off again unless the path asked for had it.
  // The root keeps its "/".
  if (resolved.size() > 1 && exact.back() != '/') resolved.pop_back();
  return resolved;
}

}  // namespace

bool ListHostFolder(FileSystem& fs, const std::string& hostFolder, bool includeHidden,
                    EntrySink& sink) {
  const std::string folder = hostFolder.empty() ? std::string(".") : hostFolder;
  std::vector<FolderSpellingAnswer*> pending;
  if (Scope().depth > 0) {
    const std::string key = FolderKey(hostFolder);
    for (FolderSpellingAnswer& answer : Scope().folders) {
      if (answer.answered || answer.hostFolder != key) continue;
      // A listing without hidden names cannot answer for a name starting with ".", since its
      // absence there would prove nothing, so that question stays open. The names are never empty,
      // because ResolveComponents skips empty components.
      if (includeHidden || answer.name.front() != '.') pending.push_back(&answer);
    }
  }
  if (pending.empty()) return fs.ListFolderTo(folder, includeHidden, sink);
  AnsweringSink answering(sink, std::move(pending));
  // A failed listing settles no question. They stay open for the next listing or for
  // FolderSpelling.
  if (!fs.ListFolderTo(folder, includeHidden, answering)) return false;
  answering.Answer();
  return true;
}

// Lists with the hidden names included, so that names starting with "." are found too. A folder
// that cannot be listed and one without the name both give nothing.
std::optional<std::string> FindSpelling(FileSystem& fs, const std::string& hostFolder,
                                        std::string_view name) {
  SpellingSink sink(name);
  if (!fs.ListFolderTo(hostFolder.empty() ? std::string(".") : hostFolder, true, sink)) {
    return std::nullopt;
  }
  return std::move(sink).Found();
}

// Tries the exact name, then another spelling on disk, then the name in capitals. With "NOTES.TXT"
// on disk, "notes.txt" leads to that file; with neither there, the new file becomes "NOTES.TXT".
// Only the last component is put in capitals, never the folder.
std::string ResolveForWrite(std::string_view programPath, NewFileName naming) {
  // A path the user typed names exactly that file: NOTES.TXT is not notes.txt.
  if (naming == NewFileName::kExactly) return HostPath(programPath);
  FileSystem& fs = CurrentFileSystem();
  const SplitPath parts = Split(programPath);
  const std::string hostFolder = ResolveFolder(parts.folder);
  const std::string exact = Join(hostFolder, parts.name);
  if (fs.Info(exact)) return exact;
  if (auto spelling = FindSpelling(fs, hostFolder, parts.name)) return Join(hostFolder, *spelling);
  return Join(hostFolder, UpperAscii(parts.name));
}

}  // namespace host_paths

namespace {

using host_paths::Join;
using host_paths::Split;
using host_paths::SplitPath;

std::string Named(std::string_view programPath) {
  return std::string(LastComponent(programPath));
}

// The failure of opening a file for reading, in the caller's words.
FileStatus OpenReadFailure(HostError error, std::string_view path, std::string reason) {
  switch (error) {
    case HostError::kNotFound:
      return FileStatus::Failed(FileError::kNotFound, Named(path) + " was not found.")
          .Because(std::move(reason));
    case HostError::kNotRegular:
      return FileStatus::Failed(FileError::kNotRegular, Named(path) + " is not a regular file.")
          .Because(std::move(reason));
    default:
      return FileStatus::Failed(FileError::kOpenRead, "Could not open " + Named(path) + ".")
          .Because(std::move(reason));
  }
}

// Opens the file under its exact spelling or, failing that, under the one on disk.
int OpenForReading(std::string_view programPath, FileStatus* why, FoundBy foundBy) {
  FileSystem& fs = CurrentFileSystem();
  const std::string exact = HostPath(programPath);
  // After a listing the file is opened under its exact name at once. The search below still serves
  // both ways of asking when that name turns out not to exist.
  int handle = foundBy == FoundBy::kListing ? fs.OpenListedFile(exact) : fs.OpenRead(exact);
  if (handle >= 0) return handle;
  HostError error = fs.LastError();
  // Only a missing file is looked for under another spelling. Any other failure concerns the very
  // file that was named and is reported as it is.
  if (error == HostError::kNotFound) {
    const std::optional<std::string> resolved = ResolveExisting(programPath);
    // When the search comes back with the same path, a second attempt would only repeat the first.
    if (resolved && *resolved != exact) {
      handle = fs.OpenRead(*resolved);
      if (handle >= 0) return handle;
      error = fs.LastError();
    }
  }
  if (why) *why = OpenReadFailure(error, programPath, fs.LastErrorText());
  return -1;
}

}  // namespace

// Only the letters a to z are folded. All other bytes must be equal, so accented letters that
// differ in case make different names.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAsciiLetter(a[i]) != UpperAsciiLetter(b[i])) return false;
  }
  return true;
}

std::string HostPath(std::string_view programPath) {
  std::string host(programPath);
  std::replace(host.begin(), host.end(), '\\', '/');
  return host;
}

std::optional<std::string> ProgramFolderOfHostPath(std::string_view hostPath) {
  if (HostNamesMayHoldBackslash() && hostPath.find('\\') != std::string_view::npos) {
    return std::nullopt;
  }
  // In the settings' own form, "\" between the names, as the Config screen shows and saves
  // every folder.
  std::string folder(hostPath);
  std::replace(folder.begin(), folder.end(), '/', '\\');
  // "/data/cars" and "/data/cars/" both become "\data\cars\", so a file name can be put straight
  // after the prefix.
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

// Written with the host's own separator ("C:\Games\CARS\" on Windows).
std::string AbsoluteHostFolder(std::string_view folderPrefix) {
  std::filesystem::path path(HostPath(folderPrefix));
  if (path.is_relative()) path = std::filesystem::path(CurrentDirectory()) / path;
  // The ".." parts are removed in the text alone, without following links on disk. Appending ""
  // adds the final separator only where it is missing: "..\cars\" seen from "/games/wb" gives
  // "/games/cars/".
  return (path.lexically_normal() / "").string();
}

// "?" needs a character to match, and a "." is an ordinary one, so "*.*" does not match "README"
// and "CAR?" does not match "CAR".
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Greedy matching with one backtrack point: the last "*" seen.
  const auto same = [](char a, char b) { return UpperAsciiLetter(a) == UpperAsciiLetter(b); };
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    // Tested before the literal comparison, so that a "*" in the pattern stays a wildcard even
    // when the name holds a "*" at that place.
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // Lets the last "*" take one more character and tries again from there. For "*AB" against
      // "AAB", the "B" fails on the second "A", so the star takes the first "A" and "AB" then
      // fits. Earlier stars need no second try, because the last one can take up whatever they
      // would have.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool NameLess(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Compared as unsigned, so bytes above 127 sort after ASCII whether or not char is signed. As
    // letters are folded to capitals, "_" comes after them: "CARS" sorts before "CAR_1".
    const auto ca = static_cast<unsigned char>(UpperAsciiLetter(a[i]));
    const auto cb = static_cast<unsigned char>(UpperAsciiLetter(b[i]));
    if (ca != cb) return ca < cb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Reached only by names that differ at most in case. Two names thus tie only when they are
  // identical, and a sort gives the same order whatever order the host listed them in.
  return a < b;
}

std::string_view LastComponent(std::string_view programPath) {
  return Split(programPath).name;
}

std::string_view FolderPrefixOf(std::string_view programPath) {
  return Split(programPath).folder;
}

int FileSearch::FinalCode() const {
  if (!folderFound) return kSearchPathNotFound;
  return entries.empty() ? kSearchFileNotFound : kSearchNoMoreFiles;
}

bool ListFolderTo(std::string_view folderPrefix, bool includeHidden, EntrySink& sink) {
  const std::string hostFolder = host_paths::ResolveFolder(folderPrefix);
  return host_paths::ListHostFolder(CurrentFileSystem(), hostFolder, includeHidden, sink);
}

int WatchFolder(std::string_view folderPrefix) {
  return CurrentFileSystem().WatchFolder(host_paths::ResolveFolder(folderPrefix));
}

bool FolderMayHaveChanged(int watch, std::string_view folderPrefix) {
  if (watch < 0) return true;
  return CurrentFileSystem().FolderMayHaveChanged(watch, host_paths::ResolveFolder(folderPrefix));
}

void Unwatch(int watch) {
  if (watch >= 0) CurrentFileSystem().Unwatch(watch);
}

EntrySinkPair::Wanted EntrySinkPair::WantedBy(std::string_view name) const {
  // The same characters at the same place: the name just asked about.
  if (name.data() == asked_.data() && name.size() == asked_.size()) return wanted_;
  return {first_.Wants(name), second_.Wants(name)};
}

bool EntrySinkPair::Wants(std::string_view name) const {
  // Both sinks are asked even when the first says yes, because the hand-over needs both answers.
  wanted_ = {first_.Wants(name), second_.Wants(name)};
  asked_ = name;
  return wanted_.first || wanted_.second;
}

void EntrySinkPair::Take(std::string_view name, EntryKind kind) {
  const Wanted wanted = WantedBy(name);
  // The listing may use the same memory for its next name. Forgetting the view keeps the old
  // answer from being taken for a new name of the same length at the same address.
  asked_ = {};
  if (wanted.first) first_.Take(name, kind);
  if (wanted.second) second_.Take(name, kind);
}

bool EntrySinkPair::WantsInfo(std::string_view name) const {
  const Wanted wanted = WantedBy(name);
  return (wanted.first && first_.WantsInfo(name)) || (wanted.second && second_.WantsInfo(name));
}

void EntrySinkPair::TakeWithInfo(std::string_view name, const EntryInfo& info) {
  const Wanted wanted = WantedBy(name);
  asked_ = {};
  if (wanted.first) Hand(first_, name, info);
  if (wanted.second) Hand(second_, name, info);
}

// The pair asks for info as soon as one sink wants it, so the other may be given a name with info
// it did not ask for. That one gets the plain Take with the kind from the info.
void EntrySinkPair::Hand(EntrySink& sink, std::string_view name, const EntryInfo& info) {
  if (sink.WantsInfo(name)) {
    sink.TakeWithInfo(name, info);
  } else {
    sink.Take(name, info.kind);
  }
}

ListingScope::ListingScope() {
  host_paths::ScopeState& scope = host_paths::Scope();
  // Only the step from 0 to 1 starts afresh. A nested scope keeps the number and the answers of
  // the one around it.
  if (scope.depth++ == 0) {
    ++scope.serial;
    scope.folders.clear();
  }
}

ListingScope::~ListingScope() {
  host_paths::ScopeState& scope = host_paths::Scope();
  if (--scope.depth == 0) scope.folders.clear();
}

uint64_t CurrentListingScope() {
  const host_paths::ScopeState& scope = host_paths::Scope();
  return scope.depth > 0 ? scope.serial : 0;
}

void RenewListingScope() {
  host_paths::ScopeState& scope = host_paths::Scope();
  // The depth is left alone, so the scopes that live go on and end as usual. Whoever kept the old
  // number can tell from the new one that its listing is out of date.
  if (scope.depth == 0) return;
  ++scope.serial;
  scope.folders.clear();
}

void ExpectFolder(std::string_view folderPrefix) {
  if (host_paths::Scope().depth == 0) return;
  const std::string exact = HostPath(folderPrefix);
  if (exact.empty()) return;
  // Up to the first component not spelt exactly, which the question is about.
  host_paths::ResolveComponents(
      CurrentFileSystem(), exact,
      [](const std::string& resolved, std::string_view component,
         bool) -> std::optional<std::string> {
        const std::string key = host_paths::FolderKey(resolved);
        // A question that is already open or answered is not put a second time.
        if (!host_paths::FindAnswer(key, component)) {
          host_paths::Scope().folders.push_back({key, std::string(component), std::nullopt, false});
        }
        // Ends the walk, so one call leaves at most one question. The components after this one
        // cannot be asked about yet, because the real name of the folder holding them is not
        // known.
        return std::nullopt;
      });
}

namespace {

class EveryEntrySink final : public EntrySink {
 public:
  explicit EveryEntrySink(std::vector<FoundEntry>& entries) : entries_(entries) {}
  bool Wants(std::string_view) const override { return true; }
  void Take(std::string_view name, EntryKind kind) override {
    entries_.push_back({std::string(name), kind == EntryKind::kFolder, kind});
  }

 private:
  std::vector<FoundEntry>& entries_;
};

}  // namespace

std::optional<std::vector<FoundEntry>> ListFolderEntries(std::string_view folderPrefix,
                                                         bool includeHidden) {
  std::vector<FoundEntry> entries;
  EveryEntrySink sink(entries);
  // Nothing means the folder could not be listed. An empty folder gives an empty vector instead,
  // and FinalCode depends on that difference.
  if (!ListFolderTo(folderPrefix, includeHidden, sink)) return std::nullopt;
  std::sort(entries.begin(), entries.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return NameLess(a.name, b.name); });
  return entries;
}

// Wildcards count only in the last component. Those in the folder part are taken as ordinary
// characters of a name.
FileSearch SearchFiles(std::string_view pattern, Selection selection, bool includeHidden) {
  const SplitPath parts = Split(pattern);
  FileSearch search;
  auto listed = ListFolderEntries(parts.folder, includeHidden);
  if (!listed) {
    search.folderFound = false;
    return search;
  }
  std::erase_if(*listed, [&](const FoundEntry& entry) {
    const bool wanted =
        entry.kind == EntryKind::kFile ||
        (entry.kind == EntryKind::kFolder && selection == Selection::kFilesAndFolders);
    return !wanted || !WildcardMatch(parts.name, entry.name);
  });
  search.entries = std::move(*listed);
  return search;
}

// A missing folder and a folder without matches both give an empty list here. A caller that must
// tell them apart needs SearchFiles and its FinalCode.
std::vector<FoundEntry> FindFiles(std::string_view pattern, Selection selection,
                                  bool includeHidden) {
  return SearchFiles(pattern, selection, includeHidden).entries;
}

std::optional<std::string> ResolveExisting(std::string_view programPath) {
  FileSystem& fs = CurrentFileSystem();
  const std::string exact = HostPath(programPath);
  if (exact.empty()) return std::nullopt;
  if (fs.Info(exact)) return exact;
  // Each component found in its folder regardless of case.
  return host_paths::ResolveComponents(
      fs, exact, [&](const std::string& resolved, std::string_view component, bool folder) {
        // Only folders are remembered for the scope. The last component is listed for each time,
        // since files can come and go while a scope lives.
        return folder ? host_paths::FolderSpelling(fs, resolved, component)
                      : host_paths::FindSpelling(fs, resolved, component);
      });
}

std::optional<FileBytes> ReadWholeFile(std::string_view path, std::size_t maxBytes, FileStatus* why,
                                       FoundBy foundBy) {
  FileSystem& fs = CurrentFileSystem();
  const int handle = OpenForReading(path, why, foundBy);
  if (handle < 0) return std::nullopt;
  FileBytes file;
  const std::optional<EntryInfo> info = fs.HandleInfo(handle);
  if (info) file.info = *info;
  // One byte beyond the limit tells whether more followed. A file is read up to the size it
  // had when opened: a read that reaches it ends the file, with no second read to find the
  // end (a file whose size says nothing, 0, is read until a read gives nothing).
  const std::size_t limit = maxBytes + 1;
  const std::size_t expected =
      info ? static_cast<std::size_t>(std::min<uint64_t>(info->size, maxBytes)) : 0;
  file.bytes.resize(std::min(limit, expected + 1));
  std::size_t count = 0;
  // Without the info nothing is read and the call fails. This also keeps the loop from using an
  // info that is not there.
  bool failed = !info;
  while (!failed && count < limit) {
    // Reached when the size on opening was 0 or too small. The buffer starts with at least one
    // byte, so doubling always makes room: 1, 2, 4 and so on up to the limit.
    if (count == file.bytes.size()) file.bytes.resize(std::min(limit, 2 * count));
    const long got = fs.Read(handle, file.bytes.data() + count, file.bytes.size() - count);
    if (got < 0) failed = true;
    if (got <= 0) break;
    count += static_cast<std::size_t>(got);
    // A read may give less than was asked for, so the loop goes on until the size is reached. At
    // the limit it ends by its own condition.
    if (info->size > 0 && count >= info->size && count < limit) break;
  }
  fs.Close(handle);  // nothing was written, so a failed close loses nothing
  if (failed) {
    if (why) {
      *why = FileStatus::Failed(FileError::kRead, "Could not read " + Named(path) + ".")
                 .Because(fs.LastErrorText());
    }
    return std::nullopt;
  }
  file.truncated = count > maxBytes;
  file.bytes.resize(std::min(count, maxBytes));
  return file;
}

std::optional<EntryInfo> EntryDetails(std::string_view path) {
  const std::optional<std::string> resolved = ResolveExisting(path);
  if (!resolved) return std::nullopt;
  return CurrentFileSystem().Info(*resolved);
}

std::optional<EntryInfo> ExactEntryDetails(std::string_view path) {
  return CurrentFileSystem().Info(host_paths::ExactHostPath(path));
}

// The product wraps around at 64 bits, as the hash intends. Empty input gives the starting value
// itself.
uint64_t ContentHash(std::span<const uint8_t> bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return hash;
}

std::optional<FileStamp> StampOf(std::string_view path, std::size_t maxBytes) {
  const std::optional<FileBytes> file = ReadWholeFile(path, maxBytes);
  if (!file) return std::nullopt;
  // The hash covers only the first maxBytes bytes. A change further on shows only through the size
  // or the time.
  return FileStamp{file->info.size, file->info.modifiedNs, ContentHash(file->bytes)};
}

FileStatus RemoveFile(std::string_view path) {
  const std::optional<std::string> resolved = ResolveExisting(path);
  if (!resolved) return FileStatus::Failed(FileError::kNotFound, Named(path) + " was not found.");
  if (!CurrentFileSystem().Remove(*resolved)) {
    return FileStatus::Failed(FileError::kRemove, "Could not delete " + Named(path) + ".");
  }
  return FileStatus::Ok();
}

FileStatus MakeFolder(std::string_view path) {
  std::string_view trimmed = path;
  while (!trimmed.empty() && (trimmed.back() == '\\' || trimmed.back() == '/')) {
    trimmed.remove_suffix(1);
  }
  const SplitPath parts = Split(trimmed);
  const auto refuse = [&] {
    return FileStatus::Failed(FileError::kMakeFolder,
                              "Could not make folder " + std::string(parts.name) + ".");
  };
  // A path of separators alone is empty after the trimming and is refused here too.
  if (parts.name.empty() || parts.name == "." || parts.name == "..") return refuse();
  FileSystem& fs = CurrentFileSystem();
  const std::string hostFolder = host_paths::ResolveFolder(parts.folder);
  // A host that tells case apart would accept "cars" beside "CARS", and the program could then not
  // tell the two apart by name.
  if (host_paths::FindSpelling(fs, hostFolder, parts.name)) return refuse();
  // The scope may remember that no such folder exists, and would go on saying so after it is made.
  // If making it fails, the loss is only another listing.
  host_paths::ForgetFoldersIn(hostFolder);
  if (!fs.MakeDir(Join(hostFolder, parts.name))) return refuse();
  return FileStatus::Ok();
}

bool PathExists(std::string_view path) {
  return ResolveExisting(path).has_value();
}

bool FolderExists(std::string_view path) {
  // ResolveExisting gives nothing for an empty path, so the current folder has to be asked for as
  // ".".
  const std::optional<EntryInfo> info = EntryDetails(path.empty() ? "." : path);
  return info && info->kind == EntryKind::kFolder;
}

std::optional<uint64_t> FileSize(std::string_view path) {
  const std::optional<EntryInfo> info = EntryDetails(path);
  // A folder or a device gives nothing, even though its info holds a size field.
  if (!info || info->kind != EntryKind::kFile) return std::nullopt;
  return info->size;
}

std::string CurrentDirectory() {
  return CurrentFileSystem().CurrentDir();
}

}  // namespace wb
