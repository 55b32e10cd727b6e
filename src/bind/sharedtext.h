#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>
#include <type_traits>

// Text (or bytes) that holds the characters it shows. A page read whole becomes one such text;
// the articles and the lead cut from it are stretches of the same characters, and the page lives
// exactly as long as the last of them. A text made on its own (an article whose opening division
// was swapped, a copy) holds a page of its own. Copies share the page; the characters never
// change. Each holds its first character's address and a share of the page (one pointer into the
// page beside the page's owner), so that a record is no bigger than one holding a QString.
template <typename Whole, typename Unit, typename View> class SharedStretch
{
public:
    SharedStretch() = default;
    explicit SharedStretch(Whole whole)
    {
        if (whole.isEmpty())
            return;
        m_size = whole.size();
        const auto page = std::make_shared<const Whole>(std::move(whole));
        m_units = std::shared_ptr<const Unit>(page, page->constData());
    }

    View view() const { return View(m_units.get(), m_size); }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    Whole toWhole() const { return Whole(m_units.get(), m_size); }
    QString toString() const requires std::is_same_v<Whole, QString> { return view().toString(); }

    // The units [start, start + length) of this stretch, sharing its page.
    SharedStretch sliced(qsizetype start, qsizetype length) const
    {
        Q_ASSERT(start >= 0 && length >= 0 && start + length <= m_size);
        SharedStretch part;
        if (length > 0) {
            part.m_units = std::shared_ptr<const Unit>(m_units, m_units.get() + start);
            part.m_size = length;
        }
        return part;
    }

    // The same units in a page of their own: a few short stretches of a long page keep
    // copies, so that the page can go.
    SharedStretch copied() const { return SharedStretch(toWhole()); }

    // Both are stretches of one page (whichever each shows).
    bool sharesPageWith(const SharedStretch &other) const
    {
        return !isEmpty() && !other.isEmpty() && !m_units.owner_before(other.m_units)
            && !other.m_units.owner_before(m_units);
    }

    friend bool operator==(const SharedStretch &a, const SharedStretch &b) { return a.view() == b.view(); }

private:
    std::shared_ptr<const Unit> m_units; // the first unit, owning the page
    qsizetype m_size = 0;
};

using SharedText = SharedStretch<QString, QChar, QStringView>;
// A page's bytes in its encoding, and stretches of them: an article cut from a page read with its
// bytes is written as the stretch of them it was decoded from.
using SharedBytes = SharedStretch<QByteArray, char, QByteArrayView>;
