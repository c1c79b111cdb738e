#pragma once

#include <filesystem>
#include <string_view>

namespace Brellix {

// The application's folders on this machine, following the XDG base directories on Linux:
// each is $XDG_<KIND>_HOME/brellix when that variable holds an absolute path, else the usual
// place under the home folder. Nothing here creates a folder.
class AppFolders {
  public:
    static std::filesystem::path PersistentData();  // ~/.local/share/brellix
    static std::filesystem::path TemporaryCache();  // ~/.cache/brellix
    static std::filesystem::path Config();          // ~/.config/brellix
    static std::filesystem::path State();           // ~/.local/state/brellix (the log)
    // The user's own documents folder, where files meant for people go: $XDG_DOCUMENTS_DIR when
    // it holds an absolute path, else the one user-dirs.dirs names (~/Documentos on a Spanish
    // desktop), else ~/Documents.
    static std::filesystem::path Documents();
    static std::filesystem::path Home();

    // A file the program names itself ("arenero.png"): a bare name lands in the persistent data
    // folder; a path is kept as given.
    static std::filesystem::path ResolveDataFile(std::string_view name);
    // A file a person named (an option's value): a relative name is taken from the current
    // folder, as by every command-line tool, and made absolute, so what the program says of it
    // names the place. Never the data folder: that is only for files nobody named.
    static std::filesystem::path Named(std::string_view name);
};

}  // namespace Brellix
