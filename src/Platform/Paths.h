#pragma once

#include <QString>

// Where the program keeps its files. Every location follows the XDG variables at the moment of the
// call, so a test that points XDG_DATA_HOME, XDG_CONFIG_HOME and HOME at a temporary folder gets a
// private home.
namespace Paths {

// $XDG_DATA_HOME, else ~/.local/share: the counterpart of Application Support.
QString appSupport();
// appSupport()/Gorvantile: statistics, memory, settings, diary, stores, logs. Created on demand.
QString dataDir();
// appSupport()/Tarbik: skins and cameos. Created on demand.
QString tarbikSupportDir();
// $XDG_CONFIG_HOME/Tarbik (else ~/.config/Tarbik): user defaults and the secrets fallback file.
QString configDir();
// $XDG_CACHE_HOME/Tarbik (else ~/.cache/Tarbik): what can be made again. Not created here.
QString cacheDir();
// The XDG documents folder + /Tarbik: work products (worker jobs, transcriptions, notes).
QString documentsDir();
// The XDG download folder (~/Scaricati on an Italian desktop), else ~/Downloads.
QString downloadsDir();
// The installed resources (share/tarbik beside the executable), and the source tree's resources in
// a development build; the first folder that exists wins. Empty when none does.
QString resourcesDir();

// dataDir() joined with a file name.
QString dataFile(const QString& name);

// Makes the folder and its parents; true when it exists afterwards.
bool ensureDir(const QString& path);

// The program's own folders (data, skins, settings) hold chats, transcripts, the diary and keys:
// they are readable by the user alone. True when the path lies inside one of them.
bool isPrivate(const QString& path);
// Makes the private folders 0700 and every file inside them 0600, fixing what an earlier version
// or another program left readable by others. Called once at start.
void tightenPrivateFolders();

}  // namespace Paths
