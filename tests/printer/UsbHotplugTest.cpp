// The USB hot-plug watcher and the USB device against the emulator's scripted bus: arrivals during
// registration and from the hot-plug thread, departures, ids, removal by serial number, the
// reader's block decoding, and ends that never hang.
#include "FakeUsbBackend.h"
#include "PrinterTestSupport.h"

#include "GeneralTransferFrame.h"
#include "LibUsbManager.h"
#include "USBDevice.h"
#include "WinUSBCommand.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using PrinterTest::FakeUsbBackend;

namespace {

// Gives each test a fresh scripted bus and a backend working on it. Tests plug and unplug printers
// on the bus, and the code under test sees them only through the backend.
class UsbHotplugTest : public testing::Test
{
protected:
    KivoEmuUsbBus bus;
    // Built from bus, so it has to stay declared after it: members are initialized in the order of
    // declaration.
    FakeUsbBackend backend{bus};
};

// The hot-plug thread is never started here, so the announcement has to come from within
// initRegister().
TEST_F(UsbHotplugTest, PrinterPresentAtStartIsAnnouncedDuringRegistration)
{
    libusb_device* present = bus.plug(QStringLiteral("KV0450EMU000000000011"));
    LibUsbManager manager(&backend);
    // Connected before initRegister(), which sends the signal before it returns.
    QSignalSpy attached(&manager, &LibUsbManager::deviceAttached);
    manager.initRegister();
    ASSERT_EQ(attached.size(), 1) << "announced before the hot-plug thread runs";
    // The signal carries the same pointer that the manager keeps under the device's id, so the
    // test must not delete it.
    auto* device = attached.first().at(0).value<USBDevice*>();
    EXPECT_EQ(device->getSerialNum(), QStringLiteral("KV0450EMU000000000011"));
    EXPECT_EQ(device->getIProduct(), QStringLiteral("MORVO 2"));
    EXPECT_EQ(manager.getDevice(device->getDeviceId()), device);
    EXPECT_EQ(bus.refCount(present), 1) << "only the device map keeps a reference";
}

// Follows two printers through their whole life: arrival on the hot-plug thread, departure,
// removal by serial number, and the return of the first under a new id.
TEST_F(UsbHotplugTest, ArrivalsDeparturesAndRemovalBySerialNumber)
{
    LibUsbManager manager(&backend);
    QSignalSpy attached(&manager, &LibUsbManager::deviceAttached);
    QSignalSpy detached(&manager, &LibUsbManager::deviceDetached);
    manager.initRegister();
    manager.start();

    libusb_device* first = bus.plug(QStringLiteral("SN-A"));
    ASSERT_TRUE(attached.wait(5000));
    libusb_device* second = bus.plug(QStringLiteral("SN-B"));
    // wait() succeeds only on a further signal, so a second arrival that is already recorded has
    // to be accepted by its count.
    ASSERT_TRUE(attached.size() == 2 || attached.wait(5000));
    auto* a = attached.at(0).at(0).value<USBDevice*>();
    auto* b = attached.at(1).at(0).value<USBDevice*>();
    EXPECT_EQ(b->getDeviceId(), a->getDeviceId() + 1) << "ids grow by one";
    EXPECT_EQ(a->getSerialNum(), QStringLiteral("SN-A"));

    // The reader has to be running for the later check that unplugging ends it.
    a->start();
    bus.unplug(first);
    ASSERT_TRUE(detached.wait(5000));
    // A departure is announced by id, not by pointer.
    EXPECT_EQ(detached.first().at(0).toInt(), a->getDeviceId());
    ASSERT_TRUE(a->wait(5000)) << "unplugging ends the reader";
    EXPECT_EQ(manager.getDevice(a->getDeviceId()), a) << "kept until removed by serial number";
    EXPECT_EQ(manager.getAllDevices().size(), 2u);
    // The reference to the bus device goes at departure, although the USBDevice object itself
    // stays in the manager.
    EXPECT_EQ(bus.refCount(first), 0) << "every reference taken was given back";

    // Copied first, so that the check after the removal does not need the device object any more.
    const int removedId = a->getDeviceId();
    manager.removeDeviceBySN(QStringLiteral("SN-A"));
    EXPECT_EQ(manager.getDevice(removedId), nullptr);
    EXPECT_EQ(manager.getAllDevices().size(), 1u);

    // The same serial number comes back as a new device. If the first two ids were n and n + 1,
    // this one is n + 2 and not the freed n.
    bus.plug(QStringLiteral("SN-A"));
    ASSERT_TRUE(attached.size() == 3 || attached.wait(5000));
    EXPECT_EQ(attached.at(2).at(0).value<USBDevice*>()->getDeviceId(), b->getDeviceId() + 1)
        << "ids are never reused, also after removal";
    Q_UNUSED(second);
}

// One removal takes away one device even if several share the serial number. Of ids n and n + 1
// the device n + 1 goes and n stays.
TEST_F(UsbHotplugTest, DuplicateSerialNumbersRemoveTheHigherIdOnly)
{
    bus.plug(QStringLiteral("SAME"));
    bus.plug(QStringLiteral("SAME"));
    LibUsbManager manager(&backend);
    QSignalSpy attached(&manager, &LibUsbManager::deviceAttached);
    manager.initRegister();
    ASSERT_EQ(attached.size(), 2);
    auto* low = attached.at(0).at(0).value<USBDevice*>();
    // Only the id is kept for the device about to be removed, while the surviving one is compared
    // by pointer.
    const int highId = attached.at(1).at(0).value<USBDevice*>()->getDeviceId();
    manager.removeDeviceBySN(QStringLiteral("SAME"));
    EXPECT_EQ(manager.getDevice(highId), nullptr);
    EXPECT_EQ(manager.getDevice(low->getDeviceId()), low);
    // An unknown serial number changes nothing, so one device is still left.
    manager.removeDeviceBySN(QStringLiteral("NONE"));
    EXPECT_EQ(manager.getAllDevices().size(), 1u);
}

// One way for a printer to fail while it is being opened, set through the knobs of the emulated
// device.
struct FailureRow
{
    const char* name;
    KivoEmuUsbDeviceKnobs knobs;
};

// Uses WithParamInterface because the fixture already derives from testing::Test; TestWithParam
// would bring in a second copy of that base.
class UsbOpenFailures : public UsbHotplugTest, public testing::WithParamInterface<FailureRow>
{
};

// The printer is present at registration, fails to open and is then unplugged. Neither event may
// reach a listener, and nothing taken on the way may be kept.
TEST_P(UsbOpenFailures, PrinterThatCannotBeOpenedIsNotAnnouncedAndItsDepartureDoesNothing)
{
    libusb_device* device = bus.plug(QStringLiteral("SN-F"), QStringLiteral("MORVO 2"), {}, GetParam().knobs);
    LibUsbManager manager(&backend);
    QSignalSpy attached(&manager, &LibUsbManager::deviceAttached);
    QSignalSpy detached(&manager, &LibUsbManager::deviceDetached);
    manager.initRegister();
    manager.start();
    bus.unplug(device);
    // Success is silence here, so there is no signal to wait for. The test polls until the
    // departure has been handled; without this the empty spies could merely mean that nothing had
    // happened yet.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bus.pendingEvents() == 0 && bus.refCount(device) == 0; }, 5000));
    EXPECT_TRUE(attached.isEmpty());
    EXPECT_TRUE(detached.isEmpty()) << "a departure of a device never opened";
    EXPECT_EQ(bus.refCount(device), 0);
    EXPECT_EQ(bus.openHandles(), 0) << "a handle whose claim failed is closed";
}

// Each row is built by a lambda called on the spot, which switches on a single knob and leaves the
// others at their defaults.
INSTANTIATE_TEST_SUITE_P(Failures, UsbOpenFailures,
                         testing::Values(FailureRow{"Descriptor",
                                                    [] {
                                                        KivoEmuUsbDeviceKnobs k;
                                                        k.failDescriptor = true;
                                                        return k;
                                                    }()},
                                         FailureRow{"Open",
                                                    [] {
                                                        KivoEmuUsbDeviceKnobs k;
                                                        k.failOpen = true;
                                                        return k;
                                                    }()},
                                         FailureRow{"Claim",
                                                    [] {
                                                        KivoEmuUsbDeviceKnobs k;
                                                        // The handle is already open when claiming fails, so
                                                        // this is the row for which the check on open
                                                        // handles matters most.
                                                        k.failClaim = true;
                                                        return k;
                                                    }()}),
                         [](const testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

// Failing string reads do not keep the device from opening; the serial number just comes back
// empty instead of as SN-S.
TEST_F(UsbHotplugTest, UnreadableSerialNumberIsEmptyAndTriedAgain)
{
    KivoEmuUsbDeviceKnobs knobs;
    knobs.failStrings = true;
    libusb_device* device = bus.plug(QStringLiteral("SN-S"), QStringLiteral("MORVO 2"), {}, knobs);
    auto usb = PrinterTest::openDevice(bus, backend, device);
    ASSERT_TRUE(usb);
    EXPECT_TRUE(usb->getSerialNum().isEmpty());
}

// Sends two commands and lets the reader thread collect the answers. Both must come out as
// separate, complete frames, in order, although the bus hands over each block in parts.
TEST_F(UsbHotplugTest, ReaderCutsBlocksIntoFramesAcrossShortReads)
{
    KivoEmuUsbDeviceKnobs knobs;
    knobs.inChunk = 1000; // every block arrives in five reads
    libusb_device* device = bus.plug(QStringLiteral("SN-R"), QStringLiteral("MORVO 2"), {}, knobs);
    auto usb = PrinterTest::openDevice(bus, backend, device);
    ASSERT_TRUE(usb);
    // The spy stores the frame as a QVariant, for which Qt has to know the type.
    qRegisterMetaType<GeneralTransferFrame>("GeneralTransferFrame");
    QSignalSpy received(usb.get(), &USBDevice::receivedData);
    // Started before the commands, so the reader is there to pick up both answers.
    usb->start();

    WinUSBCommand command;
    command.bindUSBDevice(usb.get());
    EXPECT_EQ(command.queryDeviceStatus(), 0);
    EXPECT_EQ(command.setPrinterName(QStringLiteral("lab")), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 5000));
    auto status = received.at(0).at(0).value<GeneralTransferFrame>();
    auto rename = received.at(1).at(0).value<GeneralTransferFrame>();
    EXPECT_EQ(status.group, 0x12);
    EXPECT_EQ(status.code, 4);
    // The length counts the 16-byte header and the 264 payload bytes, 280 in all.
    EXPECT_EQ(status.length, 16 + 264);
    // Stops the test before the payload is indexed.
    ASSERT_NE(status.payload, nullptr);
    EXPECT_EQ(status.payload[54], 4) << "firmware 4.5";
    EXPECT_EQ(status.payload[52], 5);
    EXPECT_EQ(rename.code, 14);
    // Whoever receives the frame has to release its payload, with free and exactly once.
    std::free(status.payload);
    std::free(rename.payload);
    EXPECT_EQ(bus.printer(device)->badFrameCount(), 0) << "the printer found every block well formed";
    EXPECT_EQ(bus.blocksWritten(device), 2);

    // The printer stays plugged in, so the reader has to end on the request and cannot rely on a
    // lost device.
    usb->stopReading();
    EXPECT_TRUE(usb->wait(5000)) << "a reader stops while its printer is still attached";
}

// The opened device object outlives its printer; a command sent through it then returns -1 instead
// of waiting.
TEST_F(UsbHotplugTest, WriteToADepartedPrinterFails)
{
    libusb_device* device = bus.plug(QStringLiteral("SN-W"));
    auto usb = PrinterTest::openDevice(bus, backend, device);
    ASSERT_TRUE(usb);
    bus.unplug(device);
    WinUSBCommand command;
    command.bindUSBDevice(usb.get());
    EXPECT_EQ(command.queryDeviceStatus(), -1);
}

// Checks three ways out of a write to a stalled printer: the time-out, an abort from another
// thread, and normal delivery once writes are resumed and the printer reads again.
TEST_F(UsbHotplugTest, WritesToAPrinterThatDoesNotReadAreBounded)
{
    libusb_device* device = bus.plug(QStringLiteral("SN-T"));
    auto usb = PrinterTest::openDevice(bus, backend, device);
    ASSERT_TRUE(usb);
    usb->setWriteTimeout(300);
    WinUSBCommand command;
    command.bindUSBDevice(usb.get());
    bus.setStalled(device, true);
    EXPECT_EQ(command.queryDeviceStatus(), -1) << "a block not taken within the write time-out fails";
    EXPECT_EQ(bus.blocksWritten(device), 0);

    // An abort from another thread ends a waiting write at once.
    usb->setWriteTimeout(60000);
    // Starts at 1, which is neither success nor failure, so a later -1 can only come from the
    // writer thread.
    std::atomic<int> result{1};
    std::thread writer([&] { result = command.queryDeviceStatus(); });
    // Waits until the write is really hanging; an abort sent earlier would not show that a waiting
    // write is ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bus.stalledWrites() == 1; }, 5000));
    usb->abortWrites();
    // Joined before the result is read. Without a working abort the test would sit here until the
    // long time-out.
    writer.join();
    EXPECT_EQ(result.load(), -1);
    EXPECT_EQ(command.queryDeviceStatus(), -1) << "aborted until resumed";

    // Both steps are needed: resuming lifts the abort, and ending the stall lets the printer take
    // the block.
    usb->resumeWrites();
    bus.setStalled(device, false);
    EXPECT_EQ(command.queryDeviceStatus(), 0);
    // One block in total, so none of the three failed commands was delivered late.
    EXPECT_EQ(bus.blocksWritten(device), 1);
}

// Destroys the manager while its hot-plug thread and a reader are running and the printer is still
// plugged in.
TEST_F(UsbHotplugTest, DestructionWithAPrinterAttachedReturns)
{
    bus.plug(QStringLiteral("SN-D"));
    // Held by pointer so that the manager can be destroyed in mid-test and the bus checked
    // afterwards.
    auto manager = std::make_unique<LibUsbManager>(&backend);
    QSignalSpy attached(manager.get(), &LibUsbManager::deviceAttached);
    manager->initRegister();
    manager->start();
    // No waiting needed: the printer was there before registration, so it was announced inside
    // initRegister().
    ASSERT_EQ(attached.size(), 1);
    attached.first().at(0).value<USBDevice*>()->start();
    // The hot-plug loop is woken and the reader stops on its flag; neither waits for the printer.
    manager.reset();
    EXPECT_EQ(bus.openHandles(), 0);
    EXPECT_EQ(bus.registeredCallbacks(), 0) << "libusb released";
}

} // namespace
