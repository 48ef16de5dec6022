#pragma once
#include <QMetaType>

#include <cstdint>

// Command groups of the printer protocol, the frame's group field.
enum TransferGroup : quint16
{
    TransferGroupEthernet = 0x10,
    TransferGroupWifi = 0x11,
    TransferGroupGeneral = 0x12,
    TransferGroupUser = 0x13,
    TransferGroupFactory = 0x15,
};

// One printer command frame inside the application: a 16-byte header and a payload.
//
// The record is a plain value and is copied freely (it is the argument of queued signals), but its
// payload block has exactly one owner: allocated with malloc by whoever builds the frame, freed by
// the encoder after sending or by the reply decoder after dispatching. Copies share the pointer.
struct GeneralTransferFrame
{
    // Total frame length in bytes: 16 + payload length.
    qint32 length = 0;
    // Wire bytes 8-11, copied unchanged; every frame the application builds carries 00 00 00 01.
    unsigned char flag[4] = {0, 0, 0, 1};
    quint16 group = 0;
    quint16 code = 0;
    // length - 16 bytes (a USB reader may allocate up to three more), or null when there are none.
    unsigned char* payload = nullptr;
};

Q_DECLARE_METATYPE(GeneralTransferFrame)
