#pragma once

// What the command encoder sends frame bytes through: the USB device (a whole 4096-byte block per
// frame) or the network link (the frame's own bytes). A test binds a byte-capturing stand-in.
class KivoPrinterTransport
{
public:
    virtual ~KivoPrinterTransport() = default;

    // Sends size bytes; 0 on success, -1 when the transport failed. The buffer stays the caller's.
    virtual int sendData(unsigned char* buffer, int size) = 0;
};
