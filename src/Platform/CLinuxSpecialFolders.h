#pragma once
// The special folders of a Linux desktop, found through Qt's standard locations (XDG).
//
//   ApplicationFilePath  the running program (QCoreApplication::applicationFilePath)
//   UserDocuments        the XDG documents folder (~/Documents unless user-dirs.dirs says otherwise)
//   UserData             the XDG configuration home (~/.config)
//   UserProgramData      the program's folder in the XDG data home (Qt's AppDataLocation,
//                        ~/.local/share/<organisation>/<application name>)
//   Desktop              the XDG desktop folder
//   SharedData           $ZORVANE_SHARED_DATA_DIR when set, else the first system-wide XDG data
//                        folder ($XDG_DATA_DIRS, by default /usr/local/share)
//
// Linux has no folder that every user may write by default; a deployment that wants all users to
// share settings and logs points ZORVANE_SHARED_DATA_DIR at a folder of a common group.

#include "Platform/CSpecialFolders.h"

class CLinuxSpecialFolders : public CSpecialFolders
{
public:
    static constexpr const char* kSharedDataVariable = "ZORVANE_SHARED_DATA_DIR";

    QString ApplicationFilePath() const override;
    QString UserDocuments() const override;
    QString UserData() const override;
    QString UserProgramData() const override;
    QString Desktop() const override;
    QString SharedData() const override;
};
