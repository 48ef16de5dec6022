#pragma once

namespace KivoStore {

// The dimensions of a model in millimetres; -1 for a dimension nobody has given.
class ModelSize
{
public:
    int getHeight() const { return m_height; }
    void setHeight(int height) { m_height = height; }
    int getLength() const { return m_length; }
    void setLength(int length) { m_length = length; }
    int getWidth() const { return m_width; }
    void setWidth(int width) { m_width = width; }

private:
    int m_height = -1;
    int m_length = -1;
    int m_width = -1;
};

} // namespace KivoStore
