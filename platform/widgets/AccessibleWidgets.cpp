// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AccessibleWidgets.h"

#include <QAccessibleWidget>
#include <QByteArray>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace platform {

namespace {

struct Presentation {
    QByteArray className;
    AccessibleMaker make = nullptr;
    QAccessible::Role role = QAccessible::Client;
};

// Only the GUI thread builds widgets and asks for their interfaces.
std::vector<Presentation>& presentations() {
    static std::vector<Presentation> registered;
    return registered;
}

// Qt asks with each class name of the object's, from its own class upwards.
QAccessibleInterface* interfaceFor(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    const QByteArray name = className.toLatin1();
    for (const Presentation& presentation : presentations()) {
        if (presentation.className != name)
            continue;
        if (presentation.make)
            return presentation.make(widget);
        return new QAccessibleWidget(widget, presentation.role);
    }
    return nullptr;
}

void present(Presentation presentation) {
    std::vector<Presentation>& registered = presentations();
    if (registered.empty())
        QAccessible::installFactory(&interfaceFor);
    const auto known =
        std::find_if(registered.begin(), registered.end(),
                     [&](const Presentation& p) { return p.className == presentation.className; });
    if (known == registered.end())
        registered.push_back(std::move(presentation));
}

} // namespace

void makeAccessibleAs(const QMetaObject& widgetClass, AccessibleMaker make) {
    present({widgetClass.className(), make});
}

void giveAccessibleRole(const QMetaObject& widgetClass, QAccessible::Role role) {
    present({widgetClass.className(), nullptr, role});
}

} // namespace platform
