#pragma once

#include <QString>

// The post-date reading done plainly: every candidate normalised whole, by the tag stripping and
// the replacements one after another, and the anchor searched mark by mark. The engine reads a
// bounded, lazily normalised front of each candidate instead; the two must always agree.
QString WholeTextPostDateKey(const QString &text, const QString &keyWord, qint16 timePosition);
