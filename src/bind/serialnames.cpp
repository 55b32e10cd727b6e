#include "serialnames.h"

#include "dirlisting.h"

#include <model/pathhelpers.h>
#include <model/savefile.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The value of one character of SerialNameRule: a digit counts, anything else
// (a missing character too) reads 0.
int RuleDigit(const QString &rule, qsizetype index)
{
    if (index >= rule.size())
        return 0;
    const QChar c = rule.at(index);
    return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
}

QString SerialSeparator(int separatorRule)
{
    switch (separatorRule) {
    case 0:
        return u"_"_s;
    case 1:
        return u"-"_s;
    case 2:
        return u" "_s;
    default:
        return QString();
    }
}

// Serial numbers are decimal texts of any length, compared and counted up as texts: a name
// such as log_99999999999999999999.htm, beyond any integer type, still moves the numbering on.

// Digits written with the leading zeros the rule asks for.
QString SerialNumberText(const QString &digits, int digitRule)
{
    const qsizetype width = digitRule == 1 ? 2 : digitRule == 2 ? 3 : 1;
    return digits.rightJustified(width, u'0');
}

// The value of a serial number written after the stem, without leading zeros ("0" for zero).
// Only plain ASCII digits count, so "１２", "+3", "1e2" or "1.5" never move the numbering.
std::optional<QString> SerialNumberValue(const QString &rest)
{
    if (rest.isEmpty())
        return std::nullopt;
    for (const QChar c : rest) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    qsizetype zeros = 0;
    while (zeros + 1 < rest.size() && rest.at(zeros) == u'0')
        ++zeros;
    return rest.mid(zeros);
}

bool DecimalLess(const QString &a, const QString &b)
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

QString DecimalSuccessor(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return u'1' + digits;
}

} // namespace

SerialNamer::SerialNamer(const QString &outputFileName, const QString &serialNameRule)
{
    const QString name = FileNameOf(outputFileName);
    m_stem = RemoveExtension(name);
    m_ext = ExtensionOf(name);
    // Everything up to and including the last separator or the root (nothing for a bare name).
    m_dirPrefix = outputFileName.left(outputFileName.size() - name.size());
    m_separator = SerialSeparator(RuleDigit(serialNameRule, 1));
    m_digitRule = RuleDigit(serialNameRule, 0);

    // A bare file name names no directory to list. Without a listing there is nothing to number
    // from, and the fallback name's line says the names failed; why the directory could not be
    // listed adds nothing the user can act on there.
    if (m_dirPrefix.isEmpty())
        return;
    const Result<QStringList> listed = ListLogFiles(ParentDirectoryOrRoot(outputFileName));
    if (!listed)
        return;
    for (const QString &candidate : std::as_const(*listed)) {
        if (!candidate.startsWith(m_stem, Qt::CaseSensitive))
            continue;
        if (!m_largest)
            m_largest = u"0"_s;
        QString rest = RemoveExtension(candidate.mid(m_stem.size()));
        if (rest.startsWith(u'_') || rest.startsWith(u'-') || rest.startsWith(u' '))
            rest.remove(0, 1);
        if (const auto value = SerialNumberValue(rest); value && DecimalLess(*m_largest, *value))
            m_largest = *value;
    }
}

QString SerialNamer::next(bool &fallback)
{
    fallback = !m_largest;
    if (fallback)
        return m_dirPrefix + m_stem + u"~"_s + m_ext;
    m_largest = DecimalSuccessor(*m_largest);
    return m_dirPrefix + m_stem + m_separator + SerialNumberText(*m_largest, m_digitRule) + m_ext;
}

bool IsSerialFileName(const QString &path, const QString &outputFileName, const QString &serialNameRule)
{
    const QString outputName = FileNameOf(outputFileName);
    const QString dirPrefix = outputFileName.left(outputFileName.size() - outputName.size());
    if (!path.startsWith(dirPrefix))
        return false;
    const QString name = path.mid(dirPrefix.size());
    const QString stem = RemoveExtension(outputName);
    const QString ext = ExtensionOf(outputName);
    if (name == stem + u"~"_s + ext)
        return true;
    const QString head = stem + SerialSeparator(RuleDigit(serialNameRule, 1));
    if (name.size() <= head.size() + ext.size() || !name.startsWith(head) || !name.endsWith(ext))
        return false;
    const QString digits = name.sliced(head.size(), name.size() - head.size() - ext.size());
    const std::optional<QString> value = SerialNumberValue(digits);
    return value && *value != u"0"_s && SerialNumberText(*value, RuleDigit(serialNameRule, 0)) == digits;
}

qsizetype OutputNameRoom(bool makesSerial)
{
    return AtomicWriteNameRoom + (makesSerial ? SerialNameRoom : 0);
}
