// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <utility>

namespace kubrano::platform {

namespace {

bool same_name(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString decode_line(const QByteArray& raw) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(raw);
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(raw);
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

IniFile::IniFile(QString path) : path_(std::move(path)) {}

bool IniFile::exists() const {
    const QFileInfo info(path_);
    return info.exists() && !info.isDir();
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

bool IniFile::load(QString* error) {
    lines_.clear();
    crlf_ = false;
    fingerprint_.clear();
    const QFileInfo info(path_);
    if (!info.exists()) return true;
    QFile file(path_);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        if (error) *error = info.isDir() ? QStringLiteral("it is a folder") : file.errorString();
        return false;
    }
    const QByteArray data = file.readAll();
    fingerprint_ = digest(data);
    const QList<QByteArray> raw_lines = data.split('\n');
    for (qsizetype i = 0; i < raw_lines.size(); ++i) {
        QByteArray raw = raw_lines[i];
        if (i == raw_lines.size() - 1 && raw.isEmpty()) break;  // after the final line end
        if (raw.endsWith('\r')) {
            raw.chop(1);
            if (i == 0) crlf_ = true;
        }
        lines_.push_back(parse_line(raw));
    }
    return true;
}

int IniFile::find_section(QStringView section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Kind::section && same_name(lines_[i].name, section))
            return static_cast<int>(i);
    }
    return -1;
}

int IniFile::find_key(int header, QStringView key) const {
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Kind::section) break;
        if (lines_[i].kind == Line::Kind::pair && same_name(lines_[i].name, key))
            return static_cast<int>(i);
    }
    return -1;
}

int IniFile::section_insert_point(int header) const {
    int insert = header + 1;
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Kind::section) break;
        if (!lines_[i].raw.trimmed().isEmpty()) insert = static_cast<int>(i) + 1;
    }
    return insert;
}

QString IniFile::value(QStringView section, QStringView key) const {
    const int header = find_section(section);
    if (header < 0) return {};
    const int at = find_key(header, key);
    return at < 0 ? QString() : lines_[static_cast<std::size_t>(at)].value;
}

bool IniFile::contains(QStringView section, QStringView key) const {
    const int header = find_section(section);
    return header >= 0 && find_key(header, key) >= 0;
}

std::vector<std::pair<QString, QString>> IniFile::pairs(QStringView section) const {
    std::vector<std::pair<QString, QString>> result;
    const int header = find_section(section);
    if (header < 0) return result;
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Line::Kind::section) break;
        if (line.kind != Line::Kind::pair) continue;
        const bool seen = std::ranges::any_of(
            result, [&](const auto& pair) { return same_name(pair.first, line.name); });
        if (!seen) result.emplace_back(line.name, line.value);
    }
    return result;
}

void IniFile::set_value(QStringView section, QStringView key, const QString& value) {
    int header = find_section(section);
    if (header < 0) {
        if (!lines_.empty() && !lines_.back().raw.trimmed().isEmpty()) lines_.push_back(Line{});
        lines_.push_back(make_section(section));
        lines_.push_back(make_pair(key, value));
        return;
    }
    const int at = find_key(header, key);
    if (at >= 0) {
        Line& line = lines_[static_cast<std::size_t>(at)];
        if (line.value != value) line = make_pair(line.name, value);  // keeps the key's spelling
        return;
    }
    lines_.insert(lines_.begin() + section_insert_point(header), make_pair(key, value));
}

bool IniFile::save(QString* error) {
    const QFileInfo info(path_);
    // Replacing the file would succeed even where the player made it read-only; respect that.
    if (info.exists() && (info.isDir() || !info.isWritable())) {
        if (error) *error = QStringLiteral("the file is not writable");
        return false;
    }
    const QByteArray line_end = crlf_ ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    QByteArray data;
    for (const Line& line : lines_) data += line.raw + line_end;
    if (!replace_file(path_, data, error)) return false;
    fingerprint_ = digest(data);
    return true;
}

bool replace_file(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile file(path);
    // The data sits in Qt's buffer until the flush; a full disk shows only there, and the
    // commit would put the cut file in place of the old one if it were not checked first.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace kubrano::platform
