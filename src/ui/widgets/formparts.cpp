#include "formparts.h"

#include "comboaccessible.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

// A button of a dialog without a default button is the default while it has the focus.
class FocusDefault final : public QObject
{
public:
    using QObject::QObject;

protected:
    // The cast to QPushButton holds because KeepWithoutDefaultButton installs this filter on push
    // buttons alone. Returning false lets the button handle the focus change as well.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // A menu or a list popping up takes the focus for a moment only.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                static_cast<QPushButton *>(watched)->setDefault(event->type() == QEvent::FocusIn);
        }
        return false;
    }
};

// The keys of one group of option buttons; see MakeOptionGroupKeys.
class OptionGroupKeys final : public QObject
{
public:
    OptionGroupKeys(QObject *parent, const QList<QAbstractButton *> &options)
        : QObject(parent)
    {
        for (QAbstractButton *option : options) {
            m_options.append(option);
            option->installEventFilter(this);
            connect(option, &QAbstractButton::toggled, this, &OptionGroupKeys::keepTabStop);
        }
        // Sets the focus policies at once, as no toggled signal has come yet.
        keepTabStop();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is masked out so that arrows on the numeric pad count; with Shift, Ctrl
        // or Alt held the key is left to the button.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        int step = 0;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            step = -1;
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            step = 1;
            break;
        default:
            return false;
        }
        const qsizetype from = m_options.indexOf(qobject_cast<QAbstractButton *>(watched));
        if (from < 0)
            return false;
        const qsizetype count = m_options.size();
        for (qsizetype i = 1; i < count; ++i) {
            // The added count keeps the index from going negative: in a group of three, Up from 0
            // gives (-1 % 3 + 3) % 3 = 2. The loop ends before it comes back to the starting
            // option.
            QAbstractButton *next = m_options.at(((from + step * i) % count + count) % count);
            if (next && next->isEnabled() && next->isVisibleTo(next->window())) {
                next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                next->click();
                break;
            }
        }
        // Swallowed even when no other option can be chosen, so that the button's own arrow
        // handling does not move the focus.
        return true;
    }

private:
    // Only the chosen option (the first while none is) is a Tab stop.
    void keepTabStop()
    {
        QAbstractButton *stop = m_options.isEmpty() ? nullptr : m_options.first().data();
        for (QAbstractButton *option : std::as_const(m_options)) {
            if (option && option->isChecked()) {
                stop = option;
                break;
            }
        }
        for (QAbstractButton *option : std::as_const(m_options)) {
            if (option)
                option->setFocusPolicy(option == stop ? Qt::StrongFocus : Qt::ClickFocus);
        }
    }

    // Guarded pointers: an option deleted before the others reads as null and is passed over.
    QList<QPointer<QAbstractButton>> m_options;
};

} // namespace

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QPushButton *MakeDefaultButton(QWidget *parent, const char *name, const QString &caption)
{
    QPushButton *button = MakeButton(parent, name, caption);
    button->setDefault(true);
    return button;
}

QHBoxLayout *ButtonRow(const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : buttons)
        row->addWidget(button);
    return row;
}

void KeepWithoutDefaultButton(QDialog *dialog)
{
    auto *keeper = new FocusDefault(dialog);
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->installEventFilter(keeper);
    }
}

void MakeOptionGroupKeys(const QList<QAbstractButton *> &options)
{
    if (!options.isEmpty())
        new OptionGroupKeys(options.first(), options);
}

void NameByLabels(QWidget *window)
{
    NameCombosByTheirLabels();
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        QWidget *buddy = label->buddy();
        if (!buddy || !buddy->accessibleName().isEmpty())
            continue;
        // Spoken without its access key ("(&L)") or its line breaks.
        QString name = label->text();
        name.remove(QRegularExpression(u"\\s*\\(&.\\)"_s));
        name.remove(u'&');
        name.replace(u'\n', u' ');
        buddy->setAccessibleName(name.simplified());
    }
}

void ShowHintWhileEmpty(QAbstractItemView *list, const QString &hint)
{
    auto *label = new QLabel(hint, list->viewport());
    label->setObjectName(u"lblEmptyListHint"_s);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setForegroundRole(QPalette::PlaceholderText);
    // Clicks and drops go through to the list beneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QAbstractItemModel *model = list->model();
    const auto update = [list, label, model] {
        label->setGeometry(list->viewport()->rect().adjusted(8, 8, -8, -8));
        label->setVisible(model->rowCount() == 0);
    };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, label, update);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, label, update);
    QObject::connect(model, &QAbstractItemModel::modelReset, label, update);
    // The viewport takes its size with the window's layout, after this.
    QMetaObject::invokeMethod(label, update, Qt::QueuedConnection);
    update();
}
