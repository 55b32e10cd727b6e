#pragma once

#include <QString>
#include <QStringView>

#include <memory>

// Text that holds the characters it shows. A page read whole becomes one such text; the articles
// and the lead cut from it are stretches of the same characters, and the page lives exactly as
// long as the last of them. A text made on its own (an article whose opening division was
// swapped, a copy) holds a page of its own. Copies share the page; the characters never change.
// Each holds its first character's address and a share of the page (one pointer into the page
// beside the page's owner), so that a record is no bigger than one holding a QString.
class SharedText
{
public:
    SharedText() = default;
    explicit SharedText(QString text)
    {
        if (text.isEmpty())
            return;
        m_size = text.size();
        const auto page = std::make_shared<const QString>(std::move(text));
        m_chars = std::shared_ptr<const QChar>(page, page->constData());
    }

    QStringView view() const { return QStringView(m_chars.get(), m_size); }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    QString toString() const { return view().toString(); }

    // The characters [start, start + length) of this text, sharing its page.
    SharedText sliced(qsizetype start, qsizetype length) const
    {
        Q_ASSERT(start >= 0 && length >= 0 && start + length <= m_size);
        SharedText part;
        if (length > 0) {
            part.m_chars = std::shared_ptr<const QChar>(m_chars, m_chars.get() + start);
            part.m_size = length;
        }
        return part;
    }

    // The same characters in a page of their own: a few short stretches of a long page keep
    // copies, so that the page can go.
    SharedText copied() const { return SharedText(toString()); }

    // Both are stretches of one page (whichever each shows).
    bool sharesPageWith(const SharedText &other) const
    {
        return !isEmpty() && !other.isEmpty() && !m_chars.owner_before(other.m_chars)
            && !other.m_chars.owner_before(m_chars);
    }

    friend bool operator==(const SharedText &a, const SharedText &b) { return a.view() == b.view(); }

private:
    std::shared_ptr<const QChar> m_chars; // the first character, owning the page
    qsizetype m_size = 0;
};
