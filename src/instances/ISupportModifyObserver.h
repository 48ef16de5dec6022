#pragma once
#include <QString>

// Requests of the support panels. The support manager answers all of them; the model registry
// answers the model height and the two removals.
class ISupportModifyObserver
{
public:
    virtual void startEditSupport() {}
    virtual void applyEditSupport() {}
    virtual void endEditSupport() {}
    virtual void changeEditMode(QString) {}
    virtual void updateModelHeight(const float&) {}
    virtual void beginEditTouchPointSize() {}
    virtual void editTouchPointSizeChanging(float) {}
    virtual void endEditTouchPointSize() {}
    virtual void beginEditSupportHeadLength() {}
    virtual void editSupportHeadLengthChanging(float) {}
    virtual void endEditSupportHeadLength() {}
    virtual void beginEditSupportBodyRadius() {}
    virtual void editSupportBodyRadiusChanging(float) {}
    virtual void endEditSupportBodyRadius() {}
    virtual void editSupportTouchAndHeadRate(float, float) {}
    // The size edits between these two calls come from one entry (a diameter that caps the touch
    // point) and are one undo step.
    virtual void beginSizeEntry() {}
    virtual void endSizeEntry() {}
    virtual void editSupportParamChanged() {}
    virtual void editSupportShowStateChanged() {}
    virtual void editCustomerGenerateChanged() {}
    virtual void onRemoveAllSupports() {}
    virtual void onRemoveAllSupportsOnSelectedModel() {}

protected:
    ~ISupportModifyObserver() = default;
};
