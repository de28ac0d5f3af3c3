// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace kubrano::platform {

namespace {

bool same_name(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString decode_part(QByteArrayView raw) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(raw);
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(raw);
}

// Part by part between the ";"s, which no UTF-8 sequence contains: a list such as the winlist
// holds names written by different programs, and each keeps its own encoding.
QString decode_line(const QByteArray& raw) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(raw);
    if (!utf8.hasError()) return text;
    text.clear();
    for (qsizetype from = 0;;) {
        const qsizetype semicolon = raw.indexOf(';', from);
        text += decode_part(
            QByteArrayView(raw).sliced(from, (semicolon < 0 ? raw.size() : semicolon) - from));
        if (semicolon < 0) return text;
        text += u';';
        from = semicolon + 1;
    }
}

// Cuts at a whole character, so that a long value never ends in half a surrogate pair.
QString cut_to_length(const QString& value, int max_chars) {
    int chars = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (chars == max_chars) return value.left(i);
        if (value[i].isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate())
            ++i;
        ++chars;
    }
    return value;
}

bool quoted(QStringView text) {
    return text.size() >= 2 && text.front() == text.back() &&
           (text.front() == u'"' || text.front() == u'\'');
}

// Written so that the reader gives back exactly this value: a value that would lose its outer
// spaces or quotes when read gets one pair of quotes of its own, and a line break, which would
// end the line, becomes a space.
QString encode_value(QString value) {
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    const bool padded = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    if (padded || quoted(value)) return u'"' + value + u'"';
    return value;
}

QByteArray digest(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

}  // namespace

IniFile::IniFile(QString path, const FileKind& kind)
    : file_(QFile::encodeName(path).toStdString()), path_(std::move(path)), kind_(kind) {}

IniFile::IniFile(std::filesystem::path file, const FileKind& kind)
    : file_(std::move(file).native()), path_(shown_path(file_)), kind_(kind) {}

bool IniFile::exists() const {
    struct stat info {};
    return stat(file_.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

IniFile::Line IniFile::parse_line(const QByteArray& raw) {
    Line line;
    line.raw = raw;
    QString text = decode_line(raw);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);  // a byte order mark
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u';')) return line;
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        line.kind = Line::Kind::section;
        line.name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
        return line;
    }
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals <= 0) return line;
    line.kind = Line::Kind::pair;
    line.name = trimmed.left(equals).trimmed();
    QString value = trimmed.mid(equals + 1).trimmed();
    if (quoted(value)) value = value.mid(1, value.size() - 2);
    line.value = cut_to_length(value, max_value_length);
    return line;
}

IniFile::Line IniFile::make_pair(QStringView key, const QString& value) {
    Line line;
    line.kind = Line::Kind::pair;
    line.name = key.toString();
    line.value = value;
    line.raw = (line.name + u'=' + encode_value(value)).toUtf8();
    return line;
}

IniFile::Line IniFile::make_section(QStringView name) {
    Line line;
    line.kind = Line::Kind::section;
    line.name = name.toString();
    line.raw = (u'[' + line.name + u']').toUtf8();
    return line;
}

Result<> IniFile::load() {
    lines_.clear();
    line_end_ = "\n";
    fingerprint_.clear();
    struct stat info {};
    if (stat(file_.c_str(), &info) != 0) return {};
    const Result<Bytes> bytes = read_checked_file(file_, kind_);
    if (!bytes) return Failure{bytes.message()};
    const QByteArray data(reinterpret_cast<const char*>(bytes->data()),
                          static_cast<qsizetype>(bytes->size()));
    fingerprint_ = digest(data);
    split_lines(data);
    if (!lines_.empty() && !lines_.front().end.isEmpty()) line_end_ = lines_.front().end;
    return {};
}

void IniFile::split_lines(const QByteArray& data) {
    for (qsizetype from = 0; from < data.size();) {
        qsizetype at = from;
        while (at < data.size() && data[at] != '\n' && data[at] != '\r') ++at;
        Line line = parse_line(data.sliced(from, at - from));
        if (at < data.size()) {
            const bool crlf = data[at] == '\r' && at + 1 < data.size() && data[at + 1] == '\n';
            line.end = data.sliced(at, crlf ? 2 : 1);
        }
        from = at + line.end.size();
        lines_.push_back(std::move(line));
    }
}

std::vector<std::size_t> IniFile::find_section(QStringView section) const {
    std::vector<std::size_t> headers;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Kind::section && same_name(lines_[i].name, section))
            headers.push_back(i);
    }
    return headers;
}

int IniFile::find_key(const std::vector<std::size_t>& headers, QStringView key) const {
    for (const std::size_t header : headers) {
        for (std::size_t i = header + 1; i < lines_.size(); ++i) {
            if (lines_[i].kind == Line::Kind::section) break;
            if (lines_[i].kind == Line::Kind::pair && same_name(lines_[i].name, key))
                return static_cast<int>(i);
        }
    }
    return -1;
}

std::size_t IniFile::section_insert_point(std::size_t header) const {
    std::size_t insert = header + 1;
    for (std::size_t i = header + 1; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Kind::section) break;
        if (!lines_[i].raw.trimmed().isEmpty()) insert = i + 1;
    }
    return insert;
}

QString IniFile::value(QStringView section, QStringView key) const {
    const int at = find_key(find_section(section), key);
    return at < 0 ? QString() : lines_[static_cast<std::size_t>(at)].value;
}

bool IniFile::contains(QStringView section, QStringView key) const {
    return find_key(find_section(section), key) >= 0;
}

std::vector<std::pair<QString, QString>> IniFile::pairs(QStringView section) const {
    std::vector<std::pair<QString, QString>> result;
    // Keys as compared: a look-up per key keeps a section of many thousand keys quick.
    QSet<QString> seen;
    for (const std::size_t header : find_section(section)) {
        for (std::size_t i = header + 1; i < lines_.size(); ++i) {
            const Line& line = lines_[i];
            if (line.kind == Line::Kind::section) break;
            if (line.kind != Line::Kind::pair) continue;
            const QString folded = line.name.toCaseFolded();
            if (seen.contains(folded)) continue;
            seen.insert(folded);
            result.emplace_back(line.name, line.value);
        }
    }
    return result;
}

std::vector<IniFile::Entry> IniFile::entries() const {
    std::vector<Entry> result;
    QString section;
    for (const Line& line : lines_) {
        if (line.kind == Line::Kind::section) section = line.name;
        if (line.kind == Line::Kind::pair) result.push_back(Entry{section, line.name, line.value});
    }
    return result;
}

std::vector<IniFile::RepeatedKey> IniFile::repeated_keys() const {
    std::vector<RepeatedKey> repeats;
    // Section and key as compared, to the line of their first pair: one look-up per line keeps a
    // file of many thousand keys quick.
    QHash<QString, std::size_t> first_of;
    const Line* header = nullptr;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Line::Kind::section) header = &line;
        if (line.kind != Line::Kind::pair || header == nullptr) continue;
        const QString folded = header->name.toCaseFolded() + u'\n' + line.name.toCaseFolded();
        const auto first = first_of.constFind(folded);
        if (first == first_of.cend()) {
            first_of.insert(folded, i);
        } else if (lines_[*first].value != line.value) {
            repeats.push_back(RepeatedKey{header->name, line.name, static_cast<int>(*first) + 1,
                                          static_cast<int>(i) + 1});
        }
    }
    return repeats;
}

void IniFile::remove_repeats(const std::vector<std::size_t>& headers, QStringView key,
                             std::size_t first) {
    std::vector<std::size_t> repeats;
    for (const std::size_t header : headers) {
        for (std::size_t i = header + 1; i < lines_.size(); ++i) {
            if (lines_[i].kind == Line::Kind::section) break;
            if (i > first && lines_[i].kind == Line::Kind::pair && same_name(lines_[i].name, key))
                repeats.push_back(i);
        }
    }
    // From the last, so that the indexes still to come stay valid.
    for (auto i = repeats.rbegin(); i != repeats.rend(); ++i)
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*i));
}

void IniFile::set_value(QStringView section, QStringView key, const QString& value) {
    const std::vector<std::size_t> headers = find_section(section);
    if (headers.empty()) {
        if (!lines_.empty() && !lines_.back().raw.trimmed().isEmpty()) lines_.push_back(Line{});
        lines_.push_back(make_section(section));
        lines_.push_back(make_pair(key, value));
        return;
    }
    const int at = find_key(headers, key);
    if (at >= 0) {
        remove_repeats(headers, key, static_cast<std::size_t>(at));
        Line& line = lines_[static_cast<std::size_t>(at)];
        if (line.value == value) return;
        const QByteArray end = line.end;
        line = make_pair(line.name, value);  // keeps the key's spelling
        line.end = end;
        return;
    }
    const auto insert = static_cast<std::ptrdiff_t>(section_insert_point(headers.front()));
    lines_.insert(lines_.begin() + insert, make_pair(key, value));
}

QByteArray IniFile::contents() const {
    QByteArray data;
    for (const Line& line : lines_) data += line.raw + line.end;
    return data;
}

Result<> IniFile::save() {
    // Replacing the file would succeed even where the player made it read-only; respect that.
    struct stat info {};
    if (stat(file_.c_str(), &info) == 0 &&
        (S_ISDIR(info.st_mode) || access(file_.c_str(), W_OK) != 0))
        return unwritable(path_, "The file is not writable.");
    QByteArray data;
    for (const Line& line : lines_) data += line.raw + (line.end.isEmpty() ? line_end_ : line.end);
    if (Result<> replaced = replace_file(file_, data); !replaced) return replaced;
    fingerprint_ = digest(data);
    return {};
}

Failure unwritable(const QString& path, const std::string& reason) {
    return Failure{"Unable to write to " + path.toStdString() + "\n" + reason};
}

QString shown_path(const std::string& file) {
    return QFile::decodeName(QByteArray::fromStdString(file));
}

namespace {

// Where a write to `file` lands: a link is replaced at its end, not by a file of its own.
std::string link_end(std::string file) {
    namespace fs = std::filesystem;
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(file, error))) break;
        const fs::path target = fs::read_symlink(file, error);
        if (error) break;
        file = target.is_absolute() ? target.native()
                                    : (fs::path(file).parent_path() / target).native();
    }
    return file;
}

bool write_all(int fd, const QByteArray& data) {
    const char* from = data.constData();
    for (qsizetype left = data.size(); left > 0;) {
        const ssize_t written = write(fd, from, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        from += written;
        left -= written;
    }
    return true;
}

}  // namespace

Result<> replace_file(const std::string& file, const QByteArray& data) {
    // Written whole beside the file and renamed over it: the old file stays until the new one is
    // complete, and a failure leaves nothing behind. The names stay the file system's bytes.
    const std::string target = link_end(file);
    struct stat existing {};
    const bool replacing = stat(target.c_str(), &existing) == 0;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = target + ".new-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    const auto refuse = [&file](int error) {
        return unwritable(shown_path(file), std::strerror(error) + std::string("."));
    };
    if (fd < 0) return refuse(errno);
    // The new file keeps the old one's permissions, as a file edited in place would.
    bool done = (!replacing || fchmod(fd, existing.st_mode & 07777) == 0) && write_all(fd, data);
    int error = done ? 0 : errno;
    // A full disk may show only at the close.
    if (close(fd) != 0 && done) {
        done = false;
        error = errno;
    }
    if (done && rename(temporary.c_str(), target.c_str()) != 0) {
        done = false;
        error = errno;
    }
    if (!done) {
        unlink(temporary.c_str());
        return refuse(error);
    }
    return {};
}

Result<> replace_file(const QString& path, const QByteArray& data) {
    return replace_file(QFile::encodeName(path).toStdString(), data);
}

}  // namespace kubrano::platform
