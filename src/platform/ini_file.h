// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Settings and theme files in the classic INI format. Section and key names match without regard
// to case; only lines that begin with ";" are comments, so a ";" inside a value belongs to it
// (the winlist lists end every item with one); values are trimmed and lose one pair of
// surrounding quotes. A section that appears twice (a player who appends a "[Misc]" of their
// own) is one section: its keys are found in every part. LF, CR LF and a lone CR each end a line.
// Files are UTF-8, but each ";"-separated part of a line that is not valid UTF-8 is read as
// Latin-1, so an older file loses nothing and one Latin-1 name in a list leaves the UTF-8 names
// beside it as they are.
//
// A key that comes more than once in its section (in one part or in several) has one rule,
// the classic one, wherever a file is read: the first one written counts, for value(),
// contains() and pairs() alike, in the settings file, its [Gamepad] section, the save's merge
// and the themes. A later one that says something else is never dropped without a word:
// repeated_keys() lists it with its line, for the reader of the file to tell the player. Setting
// a key rewrites the first and removes the later ones, so a save writes each key it sets once.
//
// A save rewrites the whole file atomically: lines this program does not know (other sections,
// other keys, comments) are written back byte for byte with their own line ends, and a failed
// save leaves the old file as it was.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/checked_file.h"
#include "platform/result.h"

namespace kubrano::platform {

class IniFile {
  public:
    struct Entry {
        QString section;
        QString key;
        QString value;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // A key written again in its section with another value, which the first one hides.
    struct RepeatedKey {
        QString section;  // as the header of its part spells it
        QString key;      // as the later line spells it
        int first_line;   // lines counted from 1, as an editor counts them
        int line;
        friend bool operator==(const RepeatedKey&, const RepeatedKey&) = default;
    };

    // Longer values are cut to this many characters when read.
    static constexpr int max_value_length = 1023;

    // `kind` names the file in messages and limits its size.
    explicit IniFile(QString path, const FileKind& kind = file_kind::settings);
    // Named by the file system's own bytes, which need not be valid UTF-8: such a file is still
    // read and written where it is.
    explicit IniFile(std::filesystem::path file, const FileKind& kind = file_kind::settings);

    // As the player reads it in messages.
    const QString& path() const { return path_; }

    // Reads the file through the shared check (checked_file.h). A missing file reads as empty and
    // is no error; a file that cannot be read leaves the contents empty and the result says why.
    Result<> load();
    bool exists() const;

    // The value of the first matching key in the section; empty when missing.
    QString value(QStringView section, QStringView key) const;
    bool contains(QStringView section, QStringView key) const;
    // Every key of the section with its value, in file order; a key that comes again is left
    // out, as value() finds only the first.
    std::vector<std::pair<QString, QString>> pairs(QStringView section) const;

    // Every pair in file order with the name of the section it stands in; a pair before the first
    // section has an empty one.
    std::vector<Entry> entries() const;

    // Every later key of a section that value() does not find because an earlier one with
    // another value hides it, in file order. Pairs before the first section, which no look-up
    // finds, are left out; so are repeats that say the same as the first.
    std::vector<RepeatedKey> repeated_keys() const;

    // Replaces the value where value() finds it and removes the key's later lines in the
    // section, or adds the key at the end of the section's first part, or adds the section at
    // the end of the file.
    void set_value(QStringView section, QStringView key, const QString& value);

    // Writes the whole file and replaces the old one in one step. When the system refuses, the
    // old file is untouched and the result says why.
    Result<> save();

    // The file's bytes as load() found them, as long as nothing is set: each line with its own
    // line end.
    QByteArray contents() const;

    // Tells one state of the file from another: a digest of its bytes as last loaded or saved,
    // empty for no file. Differs when someone else has written the file in the meantime.
    const QByteArray& fingerprint() const { return fingerprint_; }

  private:
    struct Line {
        enum class Kind { other, section, pair };
        Kind kind = Kind::other;
        QByteArray raw;  // the line as it stood in the file, without its line end
        QByteArray end;  // its line end in the file: LF, CR LF, CR, or none for the last line
        QString name;    // the section name, or the key
        QString value;   // a pair's value, trimmed and unquoted
    };

    static Line parse_line(const QByteArray& raw);
    static Line make_pair(QStringView key, const QString& value);
    static Line make_section(QStringView name);
    void split_lines(const QByteArray& data);

    // The header lines of every part of the section, in file order.
    std::vector<std::size_t> find_section(QStringView section) const;
    // Index of the first pair with this key in the parts whose headers are given, or -1.
    int find_key(const std::vector<std::size_t>& headers, QStringView key) const;
    // Removes the pairs with this key after the line `first` in the parts whose headers are given.
    void remove_repeats(const std::vector<std::size_t>& headers, QStringView key,
                        std::size_t first);
    // One past the last non-blank line of the part whose header is at `header`.
    std::size_t section_insert_point(std::size_t header) const;

    std::string file_;  // the name as the system calls take it
    QString path_;
    FileKind kind_;
    std::vector<Line> lines_;
    QByteArray line_end_ = "\n";  // for new lines: the end of the file's first line
    QByteArray fingerprint_;
};

// Puts `data` in place of the file in one step, or leaves the file as it was and says why. A link
// keeps pointing where it did; the file at its end is replaced.
Result<> replace_file(const std::string& file, const QByteArray& data);
Result<> replace_file(const QString& path, const QByteArray& data);

// A file name in the file system's bytes as a message shows it.
QString shown_path(const std::string& file);

// "Unable to write to <path>" on a line of its own, then the reason (a sentence): the message of
// every write that fails.
Failure unwritable(const QString& path, const std::string& reason);

}  // namespace kubrano::platform
