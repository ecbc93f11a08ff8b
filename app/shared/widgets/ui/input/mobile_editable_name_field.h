#pragma once

// MobileEditableNameField: the phone layout's name header. It shows the name
// with an edit glyph; a tap switches to a field with save and cancel actions.
// Save is enabled only once the name changed; Enter saves too; cancel puts
// the name from before editing back.

#include <QWidget>

#include <functional>

class QStackedLayout;

namespace korvane {

class WTextField;

class MobileEditableNameField : public QWidget {
    Q_OBJECT
public:
    MobileEditableNameField(const QString& name, std::function<void(const QString&)> onSave, QWidget* parent = nullptr);
    ~MobileEditableNameField() override;

    static constexpr int maxLength = 64;

    bool isEditing() const { return editing; }
    bool isChanged() const { return changed; }
    QString name() const;
    void startEditing();
    void save();
    void cancel();
    WTextField* editor() const { return field; }

private:
    void setChanged(bool value);

    std::function<void(const QString&)> onSave;
    QString current;
    QString beforeEditing;
    bool editing = false;
    bool changed = false;
    QStackedLayout* modes;
    QWidget* display;
    QWidget* fieldHolder;
    WTextField* field = nullptr;
};

}  // namespace korvane
