#pragma once

#include <QString>

// The question asked before a shortcut is made; shown translated under the context
// "DesktopShortcut".
inline constexpr char CreateShortcutQuestion[] =
    QT_TRANSLATE_NOOP("DesktopShortcut", "Would you like to create a shortcut on Desktop?");
// Written into the shortcut file: not translated.
inline constexpr char ShortcutDescription[] = "Quillkeeper - Tarnwick Software";
inline constexpr char ShortcutFileName[] = "Quillkeeper.desktop";
// The program's icon, embedded in the program: the 64-pixel bitmap and the scalable picture.
inline constexpr char ProgramIconResource[] = ":/icons/Quillkeeper.png";
inline constexpr char ProgramIconSvgResource[] = ":/icons/Quillkeeper.svg";

// The user's desktop folder, or "" when there is none.
QString GetDesktopFolderPath();

// The program's icon as a file a desktop entry can name (written into the per-user data
// folder); "" when it could not be written.
QString ProgramIconFile();

// Writes "Quillkeeper.desktop", an executable launcher of the running program, into the
// desktop folder, replacing one that is there. Without a desktop folder, or when writing
// fails, nothing is made and nothing is said.
void CreateDesktopShortcut();
