#pragma once

#include "dialogs/export.h"

#include <QString>

#include <vector>

// The outside programs that the terminal starts from its menus: the broker's trading client and up to eleven
// further programs. Each is one value of the profile section "外部程序".

KAV_DIALOGS_BEGIN_EXPORTS
namespace kav {

inline constexpr int kMaxExternPrograms = 11;

inline constexpr char kNoneText[] = "无";
inline constexpr char kUntitled[] = "[无标题]";
/// The key of the trading program chosen when the section was empty.
inline constexpr char kTradingProgramKey[] = "委托交易程序";

struct ExternProgramItem {
    enum Flags : int {
        /// Added as a trading program; not listed in the external-program menu.
        Trading = 0x2,
        /// Clear for an interface library.
        Program = 0x30,
    };

    int flags = Program;
    QString title;
    QString commandLine;
    QString parameters;
    QString identifier;
    QString startFolder;

    void InitDefault();
    /// Fills empty texts with their placeholders and derives a missing start folder from the command line.
    void Normalize();
    bool IsComplete() const;
    bool IsLibrary() const;
    /// Sets or clears the program bits after the command line.
    void UpdateKindFlags();

    /// The stored form: title, command line, parameters, identifier, start folder and flags.
    QString ToText() const;
    /// False, with the item unchanged, when the text has fewer than two fields.
    bool FromText(const QString& text);
};

/// A field must not hold the separator of the stored form.
bool IsStorableField(const QString& text);
bool IsStorable(const ExternProgramItem& item);

/// Reads the entry of a key ("42258" reads the trading program); false, with the item unchanged, when there is none.
bool LoadExternPrograms(ExternProgramItem& item, const QString& key);
/// As LoadExternPrograms, giving the entry's title; empty when there is none.
QString ReadExternProgram(const QString& key, ExternProgramItem& item);
/// For the commands 28902 to 28912; other ids give an empty title.
QString ReadExternProgramById(int id, ExternProgramItem& item);
/// Writes the trading program for 42258, or an entry of the menu commands; false for other ids and for an
/// item that cannot be stored.
bool WriteExternProgram(int id, ExternProgramItem item);

/// Every entry with a title, in the order of the section.
std::vector<ExternProgramItem> ReadExternPrograms();
/// Writes the section afresh: the complete entries in list order, each under its title; of two entries with one
/// title the later one is kept.
bool WriteExternPrograms(const std::vector<ExternProgramItem>& items);
/// Writes one entry under its title: its stored form when it is complete, an empty value otherwise.
bool WriteExternProgramUnderTitle(ExternProgramItem item);
int CountExternProgramKeys();
/// The programs that the menu commands from 28902 start, in order: the entries of the section with a title that are
/// not trading programs, under whatever key they are kept.
std::vector<ExternProgramItem> ListMenuPrograms();

struct ExternProgramMenuItem {
    int command = 0;
    QString title;
};
/// The entries kept under the keys of the commands 28902 to 28911 that have a title and are not trading programs.
std::vector<ExternProgramMenuItem> BuildExternProgramMenu();

/// Starts the program with its parameters as an argument list, in its start folder; no shell is involved.
/// An interface library (".dll") of the program's library folder gets the parameters through its GetOutData, with the
/// identifier as its command. False when it cannot be started, or when the library does not answer.
bool RunExternProgram(const ExternProgramItem& item);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
