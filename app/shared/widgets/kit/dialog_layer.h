#pragma once

// The dialog layer as the kit's helpers see it: whether a dialog is open and
// closing the one with a tag. The application's dialog layer implements it.

#include <QString>

namespace korvane {

class DialogLayer {
public:
    virtual ~DialogLayer() = default;
    virtual bool isDialogOpen() const = 0;
    virtual void closeDialog(const QString& tag) = 0;
};

}  // namespace korvane
