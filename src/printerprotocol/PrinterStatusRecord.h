#pragma once

// The printer's answer to the status query: a fixed binary record, payload byte offsets below.
// BE fields are big-endian, LE fields little-endian, numbers 32-bit signed unless noted. The fields
// from seriesText on exist from firmware 3.17 on: a record of older firmware ends after
// remoteMonitor (olderSize), a later one is size long. A record shorter than its firmware's is no
// report at all and is dropped whole; readers still check every field against the payload length.
struct PrinterStatusRecord
{
    enum Offset
    {
        state = 0,             // 8-bit: 1 idle, 2 printing, 3 waiting, 4 paused, 7 Z released, 0xFF error
        progress = 0,          // bytes 0-3 read as one LE number; byte 3 is the error detail
        errorDetail = 3,
        waterPumpHours = 8,    // BE
        resinPumpHours = 12,   // BE
        printTime = 16,        // BE
        resinVolume = 20,      // BE, thousandths of the shown unit
        layerCount = 24,       // BE
        pumpActivity = 28,     // 8-bit: 1 filling, 2 redrawing, 3 stopped
        autoPump = 32,         // 8-bit: 0 off, 1 on
        bottleLevel = 36,      // LE
        tankLevel = 40,        // LE
        lid = 44,              // LE, 1 open
        ledTemperature = 48,   // LE
        minorVersion = 52,     // 16-bit LE
        majorVersion = 54,     // 16-bit LE
        modelName = 56,        // 32-byte text field, its last byte a terminator
        printerName = 92,      // 72-byte text field, "##name##" prefix
        remoteMonitor = 164,   // LE
        seriesText = 168,      // 16-byte text, NUL-terminated inside the field
        text184 = 184,         // 16 bytes
        hardwareVersion = 200, // LE
        ethernetState = 204,   // LE
        text232 = 232,         // 16 bytes
        airPumpHours = 248,    // BE
        ledHours = 252,        // BE
        lcdHours = 260,        // BE
    };
    static constexpr int modelNameSize = 32;
    static constexpr int printerNameSize = 72;
    static constexpr int shortTextSize = 16;
    static constexpr int size = 264;
    static constexpr int olderSize = 168;
};
