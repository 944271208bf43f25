// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AccessibleSecrets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace platform {

namespace {

bool isMasked(const QObject* object) {
    const auto* edit = qobject_cast<const QLineEdit*>(object);
    return edit && edit->echoMode() != QLineEdit::Normal;
}

QString mask(qsizetype length) {
    return QString(length, QChar(SecretMask));
}

// A masked box as assistive technology reads it: an editable password text whose every
// character is the mask; the caret and the selection are the box's own.
class MaskedEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MaskedEditAccessible(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = edit()->isReadOnly();
        state.editable = !edit()->isReadOnly();
        state.passwordEdit = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return mask(edit()->text().size());
        return QAccessibleWidget::text(t);
    }

    QString text(int startOffset, int endOffset) const override {
        const int count = characterCount();
        startOffset = std::clamp(startOffset, 0, count);
        endOffset = std::clamp(endOffset, startOffset, count);
        return mask(endOffset - startOffset);
    }
    // A character of the mask, or else the whole mask as one piece: it has no words or lines to
    // tell apart.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override {
        if (boundaryType == QAccessible::CharBoundary)
            return characterAt(offset, startOffset, endOffset);
        *startOffset = 0;
        *endOffset = characterCount();
        return mask(*endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override {
        if (boundaryType == QAccessible::CharBoundary)
            return characterAt(offset - 1, startOffset, endOffset);
        *startOffset = *endOffset = 0;
        return {};
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override {
        if (boundaryType == QAccessible::CharBoundary)
            return characterAt(offset + 1, startOffset, endOffset);
        *startOffset = *endOffset = characterCount();
        return {};
    }
    int characterCount() const override { return static_cast<int>(edit()->text().size()); }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint& point) const override {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = std::max(characterCount(), offset);
        return {};
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !edit()->hasSelectedText())
            return;
        *startOffset = edit()->selectionStart();
        *endOffset = edit()->selectionEnd();
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }

private:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
    QString characterAt(int offset, int* startOffset, int* endOffset) const {
        const int count = characterCount();
        if (offset < 0 || offset >= count) {
            *startOffset = *endOffset = std::clamp(offset, 0, count);
            return {};
        }
        *startOffset = offset;
        *endOffset = offset + 1;
        return mask(1);
    }
};

// Qt asks with each class name of the object's, from its own class upwards: a masked box is
// seen as one whatever class it is of.
QAccessibleInterface* maskedInterfaceFor(const QString& className, QObject* object) {
    if (className != QLatin1String("QLineEdit") || !isMasked(object))
        return nullptr;
    return new MaskedEditAccessible(static_cast<QLineEdit*>(object));
}

QAccessible::UpdateHandler nextHandler = nullptr;
void maskSecrets(QAccessibleEvent* event);

// On to the handler that was there before, or to the platform's bridge when none was.
void forward(QAccessibleEvent* event) {
    if (nextHandler) {
        nextHandler(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&maskSecrets);
}

void maskSecrets(QAccessibleEvent* event) {
    QObject* object = event->object();
    if (!isMasked(object)) {
        forward(event);
        return;
    }
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* typed = static_cast<QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent masked(object, typed->changePosition(),
                                          mask(typed->textInserted().size()));
        masked.setCursorPosition(typed->cursorPosition());
        forward(&masked);
        return;
    }
    case QAccessible::TextRemoved: {
        const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent masked(object, removed->changePosition(),
                                          mask(removed->textRemoved().size()));
        masked.setCursorPosition(removed->cursorPosition());
        forward(&masked);
        return;
    }
    case QAccessible::TextUpdated: {
        const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent masked(object, updated->changePosition(),
                                          mask(updated->textRemoved().size()),
                                          mask(updated->textInserted().size()));
        masked.setCursorPosition(updated->cursorPosition());
        forward(&masked);
        return;
    }
    case QAccessible::ValueChanged: {
        const auto* changed = static_cast<QAccessibleValueChangeEvent*>(event);
        QAccessibleValueChangeEvent masked(object, mask(changed->value().toString().size()));
        forward(&masked);
        return;
    }
    default:
        forward(event);
        return;
    }
}

} // namespace

void keepSecretFromAssistiveTechnology(QLineEdit* edit) {
    // Only the GUI thread builds widgets.
    static const bool installed = [] {
        QAccessible::installFactory(&maskedInterfaceFor);
        return true;
    }();
    (void)installed;
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(&maskSecrets);
    if (before != &maskSecrets)
        nextHandler = before;
    // An interface made while the box was not yet masked gives way to the masked one.
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(edit);
        known && !dynamic_cast<MaskedEditAccessible*>(known))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

} // namespace platform
