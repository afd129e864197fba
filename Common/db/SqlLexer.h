#pragma once

// Internal: skipping the parts of an SQL text in which ";", ",", ":" and parentheses mean
// nothing: quoted strings and identifiers, and comments.

#include <QString>

namespace kvl::sqllex {

enum class Part { None, Quoted, Comment };

// When a quoted string or identifier ('..', "..", `..`, [..]) or a comment (-- .., /* .. */)
// starts at `i`, returns its kind and sets `end` to its last character (the end of the text
// when it is not closed).
inline Part skip(const QString& sql, qsizetype i, qsizetype& end) {
    const qsizetype n = sql.size();
    const QChar c = sql.at(i);
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
        const QChar close = c == u'[' ? QChar(u']') : c;
        qsizetype j = i + 1;
        for (; j < n; ++j) {
            if (sql.at(j) == close) {
                if (close != u']' && j + 1 < n && sql.at(j + 1) == close)
                    ++j; // doubled quote inside
                else
                    break;
            }
        }
        end = qMin(j, n - 1);
        return Part::Quoted;
    }
    if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
        qsizetype j = i;
        while (j + 1 < n && sql.at(j + 1) != u'\n')
            ++j;
        end = j;
        return Part::Comment;
    }
    if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
        qsizetype j = i + 2;
        while (j + 1 < n && !(sql.at(j) == u'*' && sql.at(j + 1) == u'/'))
            ++j;
        end = qMin(j + 1, n - 1);
        return Part::Comment;
    }
    return Part::None;
}

} // namespace kvl::sqllex
