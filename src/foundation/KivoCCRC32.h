#pragma once

// The CRC-32 of IEEE 802.3 and ZIP (reflected polynomial 0xEDB88320), as the printer command
// frames carry it. A checksum object may be shared between threads once constructed; only
// Initialize() writes to it.
class KivoCCRC32
{
public:
    KivoCCRC32();

    // (Re)builds the 256-entry lookup table.
    void Initialize();

    // The low `bits` bits of value in reverse order (bit 0 becomes bit bits-1); 0 when bits <= 0.
    unsigned int Reflect(unsigned int value, char bits);

    // Folds length bytes into *crc, one table step per byte. No initial or final inversion: the
    // caller starts from 0xFFFFFFFF and inverts the result, which lets a stream be checked in
    // pieces.
    void PartialCRC(unsigned int* crc, const unsigned char* data, unsigned long length);

    // The standard CRC-32 of the bytes (0 for length 0; "123456789" gives 0xCBF43926). Gives the
    // same value as the byte-wise PartialCRC but folds eight bytes per step.
    unsigned int FullCRC(const unsigned char* data, unsigned long length);

    // Kept for callers written against the older interface; they compute nothing. The FileCRC
    // forms that return bool return true and leave the output untouched.
    void FullCRC(const unsigned char* data, unsigned long length, unsigned int* crc);
    bool FileCRC(const char* fileName, unsigned int* crc, unsigned long bufferSize);
    bool FileCRC(const char* fileName, unsigned int* crc);
    void FileCRC(const char* fileName);
    void FileCRC(const char* fileName, unsigned long bufferSize);

private:
    unsigned int m_table[256];
};
