// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/dated_names.h"

#include <QFile>
#include <algorithm>
#include <tuple>

namespace kubrano::frontend {

namespace {

// The number that `digits` characters of `text` from `at` spell, or -1 when one is no digit.
int number_at(QStringView text, qsizetype at, qsizetype digits) {
    if (at + digits > text.size()) return -1;
    int number = 0;
    for (qsizetype i = at; i < at + digits; ++i) {
        if (text[i] < u'0' || text[i] > u'9') return -1;
        number = number * 10 + (text[i].unicode() - u'0');
    }
    return number;
}

// The ".N" at the start of `text`: N and the characters it takes, or nothing. Nine digits at
// most, so that N fits; a leading zero or N = 1 is no name the program makes.
std::optional<std::pair<int, qsizetype>> copy_number(QStringView text) {
    if (text.isEmpty() || text[0] != u'.') return std::nullopt;
    qsizetype digits = 0;
    while (1 + digits < text.size() && digits < 10 && text[1 + digits] >= u'0' &&
           text[1 + digits] <= u'9')
        ++digits;
    if (digits == 0 || digits > 9 || text[1] == u'0') return std::nullopt;
    const int n = number_at(text, 1, digits);
    if (n < 2) return std::nullopt;
    return std::pair{n, 1 + digits};
}

}  // namespace

QString date_stamp(const QDate& day, const QTime& time) {
    return day.toString(QStringLiteral("yyyyMMdd")) + u'-' +
           time.toString(QStringLiteral("HHmmss"));
}

std::optional<DatedName> read_dated_name(const QString& name, QStringView head) {
    if (!name.startsWith(head)) return std::nullopt;
    const QStringView rest = QStringView(name).mid(head.size());
    // "YYYYMMDD-HHMMSS"
    if (rest.size() < 15 || rest[8] != u'-') return std::nullopt;
    const QDate date(number_at(rest, 0, 4), number_at(rest, 4, 2), number_at(rest, 6, 2));
    const int hour = number_at(rest, 9, 2);
    const int minute = number_at(rest, 11, 2);
    const int second = number_at(rest, 13, 2);
    if (!date.isValid() || !QTime::isValid(hour, minute, second)) return std::nullopt;
    DatedName dated{name, date, QTime(hour, minute, second), 1, {}};
    QStringView tail = rest.mid(15);
    if (tail.startsWith(u'.')) {
        const auto n = copy_number(tail);
        if (!n) return std::nullopt;
        dated.n = n->first;
        tail = tail.mid(n->second);
    }
    dated.tail = tail.toString();
    return dated;
}

QString unused_dated_name(const std::filesystem::path& folder, const QString& head,
                          const QString& stamp, const QString& tail) {
    QString name = head + stamp + tail;
    std::error_code error;
    for (int n = 2; std::filesystem::exists(folder / QFile::encodeName(name).toStdString(), error);
         ++n)
        name = head + stamp + u'.' + QString::number(n) + tail;
    return name;
}

std::vector<DatedName> dated_files(const std::filesystem::path& folder, QStringView head,
                                   const std::function<bool(QStringView tail)>& own_tail) {
    std::vector<DatedName> found;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::error_code type_error;
        if (!entries->is_regular_file(type_error)) continue;
        const QString name =
            QFile::decodeName(QByteArray::fromStdString(entries->path().filename().native()));
        std::optional<DatedName> dated = read_dated_name(name, head);
        if (dated && own_tail(dated->tail)) found.push_back(std::move(*dated));
    }
    const auto order = [](const DatedName& d) {
        return std::tuple(d.date.toJulianDay(), d.time.msecsSinceStartOfDay(), d.n);
    };
    // The name last, so that two files of one second and one N (a game won and one lost) keep
    // one order.
    std::ranges::sort(found, [&](const DatedName& a, const DatedName& b) {
        return std::tuple(order(a), a.name) < std::tuple(order(b), b.name);
    });
    return found;
}

}  // namespace kubrano::frontend
