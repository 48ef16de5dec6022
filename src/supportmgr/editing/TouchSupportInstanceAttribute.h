/*
 * Plain holder that pairs a touch instance with two sizes. The pointer is not owned and stays null
 * until it is set; both sizes start at zero and are stored unchecked.
 */
#pragma once

class KivoTouchSupportInstance;

// A touch point with its size before and after an edit.
class TouchSupportInstanceAttribute
{
public:
    KivoTouchSupportInstance* touchInstance() const { return m_touchInstance; }
    void setTouchInstance(KivoTouchSupportInstance* instance) { m_touchInstance = instance; }
    float oldSize() const { return m_oldSize; }
    void setOldSize(float size) { m_oldSize = size; }
    float newSize() const { return m_newSize; }
    void setNewSize(float size) { m_newSize = size; }

private:
    KivoTouchSupportInstance* m_touchInstance = nullptr;
    float m_oldSize = 0.0f;
    float m_newSize = 0.0f;
};
