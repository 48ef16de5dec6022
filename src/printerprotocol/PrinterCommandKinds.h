#pragma once
#include <QMetaType>

// Kinds of the typed command groups: a kind names both the command sent and the reply it gets.
// The underlying type is fixed so that any number a caller passes is a valid value to refuse.

// Wi-Fi group 0x11.
enum WIFI_COMMAND : int
{
    WIFI_QUERY_STATE = 0, // code 1: the network the printer is on
    WIFI_SCAN = 1,        // code 2: the networks the printer sees
    WIFI_JOIN = 2,        // code 3: join the network of a record
    WIFI_RECORD = 3,      // code 4: second record command of the group
};

// Ethernet group 0x10.
enum ETHNET_COMMAND : int
{
    ETHNET_QUERY = 0, // code 1
    ETHNET_SET = 1,   // code 2
};

// Firmware update, inside the general group 0x12.
enum UPDATE_COMMAND : int
{
    UPDATE_PARAMETERS = 0, // code 19
    UPDATE_RESERVED = 1,   // code 256
    UPDATE_START = 2,      // code 16
    UPDATE_PIECE = 3,      // code 17
    UPDATE_INSTALL = 4,    // code 18
    UPDATE_END = 7,        // code 23
};

Q_DECLARE_METATYPE(WIFI_COMMAND)
Q_DECLARE_METATYPE(ETHNET_COMMAND)
Q_DECLARE_METATYPE(UPDATE_COMMAND)
