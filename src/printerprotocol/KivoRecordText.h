#pragma once
#include <QByteArray>
#include <QString>
#include <QTextCodec>

#include <cstring>

// Text fields of the printer's fixed network records: local 8-bit text, zero-padded to the field,
// no terminator when the text fills the field.
namespace KivoRecordText {

inline void write(char* field, int size, const QString& text)
{
    const QByteArray bytes = QTextCodec::codecForLocale()->fromUnicode(text);
    std::memcpy(field, bytes.constData(), static_cast<size_t>(qMin(bytes.size(), size)));
}

inline QString read(const char* field, int size)
{
    const void* nul = std::memchr(field, 0, static_cast<size_t>(size));
    const int length = nul ? static_cast<int>(static_cast<const char*>(nul) - field) : size;
    return QTextCodec::codecForLocale()->toUnicode(field, length);
}

} // namespace KivoRecordText
