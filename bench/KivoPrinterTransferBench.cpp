// Job transfer throughput: the encoder sending a 100 MB job in 3960-byte pieces to the printer
// emulator over loopback TCP and over the scripted USB bus, and, as the ceiling, a raw loopback
// socket copy of the same bytes into a streamed MD5 (the work the printer side does too).
// Reported: bytes per second of wall time, the sending thread's CPU time, peak resident memory.
// The announcement, which reads the file once for its digest, is left out of the timing.
//
//   build/bench/kivo_bench_printertransfer [--job-mb=N]
#include "KivoEmuUsbBus.h"
#include "KivoPrinterEmulator.h"
#include "KivoUsbBackend.h"
#include "KivoWifiDevice.h"
#include "USBDevice.h"
#include "WinUSBCommand.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Three benchmarks send one generated job file and share its size and path, which main() sets
// before any of them runs. Each adds up the sending thread's CPU time over its iterations and
// hands the mean to report(). The raw copy writes to a socket that a second thread reads and
// hashes. The other two drive a WinUSBCommand through startPrintJob(), sendFile() and
// terminalJob() in that order in each iteration, and ask the emulated printer whether the print
// has begun.
qint64 g_jobBytes = 100ll * 1024 * 1024;
QString g_jobPath;

// Linux gives ru_maxrss in KiB, hence the division. It is the high-water mark of the whole process
// and never falls, so a later benchmark's figure also covers what earlier ones held.
double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void makeJob(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray chunk(1 << 20, '\0');
    // 131 is odd, so the bytes run through all 256 values before repeating: 17, 148, 23 and so on.
    for (int i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<char>((i * 131 + 17) & 0xFF);
    // The chunk is written over and over, and qMin cuts the last write where the size is not a
    // whole number of MiB. The default size takes 100 full writes.
    for (qint64 written = 0; written < g_jobBytes; written += chunk.size())
        file.write(chunk.constData(), qMin<qint64>(chunk.size(), g_jobBytes - written));
}

// Waits, without a busy loop, until done() holds.
template <typename F> void waitUntil(F done)
{
    // There is no time limit and no event loop runs here, so another thread must make the
    // condition true. The sleep counts in the wall time but not in the thread's CPU time.
    while (!done())
        QThread::msleep(1);
}

// Lets USBDevice talk to the emulated bus: calls that touch a device go to the bus, the rest
// return fixed answers. It keeps only a reference, so the bus must outlive it.
class BusBackend : public KivoUsbBackend
{
public:
    explicit BusBackend(KivoEmuUsbBus& bus)
        : m_bus(bus)
    {
    }
    int init() override { return 0; }
    void exit() override {}
    void setLogLevel(int) override {}
    bool hasHotplug() override { return true; }
    // Reports success but drops the callback, so no arrival is ever announced through it. That is
    // why the benchmark opens the device and hands it over itself.
    int hotplugRegister(int, int, int, int, int, libusb_hotplug_callback_fn, void*) override { return 0; }
    int handleEvents(int) override { return 0; }
    void wakeEvents() override {}
    libusb_device* refDevice(libusb_device* d) override { return d; }
    void unrefDevice(libusb_device*) override {}
    int getDeviceDescriptor(libusb_device* d, libusb_device_descriptor* x) override
    {
        return m_bus.getDeviceDescriptor(d, x);
    }
    int busNumber(libusb_device*) override { return 1; }
    int deviceAddress(libusb_device*) override { return 1; }
    int open(libusb_device* d, libusb_device_handle** h) override { return m_bus.open(d, h); }
    void close(libusb_device_handle* h) override { m_bus.close(h); }
    int claimInterface(libusb_device_handle* h, int i) override { return m_bus.claimInterface(h, i); }
    int releaseInterface(libusb_device_handle* h, int i) override { return m_bus.releaseInterface(h, i); }
    int getStringDescriptorAscii(libusb_device_handle* h, int i, unsigned char* d, int n) override
    {
        return m_bus.getStringDescriptorAscii(h, i, d, n);
    }
    int bulkTransfer(libusb_device_handle* h, unsigned char e, unsigned char* d, int n, int* t,
                     unsigned int ms) override
    {
        return m_bus.bulkTransfer(h, e, d, n, t, ms);
    }

private:
    KivoEmuUsbBus& m_bus;
};

// cpuSeconds is already a mean per iteration, while the byte count is the total: three iterations
// of the default job give 314,572,800 bytes.
void report(benchmark::State& state, double cpuSeconds)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * g_jobBytes);
    state.counters["sender_cpu_s"] = cpuSeconds;
    state.counters["peak_rss_MB"] = peakResidentMb();
}

// Only the difference between two readings on the same thread means anything. Time spent asleep or
// blocked is not counted.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void BM_RawSocketCopy(benchmark::State& state)
{
    QFile file(g_jobPath);
    file.open(QIODevice::ReadOnly);
    // The whole job is held in memory before the loop, so disk reads stay out of the timing.
    const QByteArray bytes = file.readAll();
    double cpu = 0;
    for (auto _ : state) {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still zero here, so the kernel picks a free one; getsockname() then writes
        // it into address, which the client connects to.
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        // Listening before the client connects lets the connection queue up even if the reader has
        // not reached accept() yet.
        listen(listener, 1);
        QByteArray digest;
        std::thread reader([&] {
            const int peer = accept(listener, nullptr, nullptr);
            QCryptographicHash hash(QCryptographicHash::Md5);
            std::vector<char> buffer(1 << 16);
            ssize_t n = 0;
            // read() returns 0 once the client has closed its end, which is how the reader knows
            // the job is complete.
            while ((n = read(peer, buffer.data(), buffer.size())) > 0)
                hash.addData(buffer.data(), static_cast<int>(n));
            digest = hash.result();
            ::close(peer);
        });
        const int client = socket(AF_INET, SOCK_STREAM, 0);
        connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        const double start = threadCpuSeconds();
        for (qint64 at = 0; at < bytes.size();) {
            // write() may take fewer bytes than offered, so the position moves on by what it
            // accepted.
            const ssize_t n =
                write(client, bytes.constData() + at, static_cast<size_t>(qMin<qint64>(1 << 16, bytes.size() - at)));
            if (n <= 0)
                break;
            at += n;
        }
        ::close(client);
        // The client socket must be closed before this, or the reader would wait for more data and
        // the join would never return. Waiting here puts the hashing into the wall time.
        reader.join();
        cpu += threadCpuSeconds() - start;
        ::close(listener);
        benchmark::DoNotOptimize(digest);
    }
    report(state, cpu / static_cast<double>(state.iterations()));
}

void BM_JobOverTcp(benchmark::State& state)
{
    auto printer = std::make_shared<KivoEmuPrinter>();
    printer->knobs().keepPieces = false;
    QThread emulatorThread;
    // Created without a parent, because Qt does not move an object that has one to another thread.
    // The thread's finished() signal deletes it.
    auto* emulator = new KivoPrinterEmulator(printer);
    emulator->listen(QHostAddress(QStringLiteral("127.0.0.1")));
    emulator->moveToThread(&emulatorThread);
    QObject::connect(&emulatorThread, &QThread::finished, emulator, &QObject::deleteLater);
    emulatorThread.start();

    // Stored before the link is created, because it reads its ports from the settings.
    QSettings().setValue(QStringLiteral("Printer/linkLocalPort"), 0);
    QSettings().setValue(QStringLiteral("Printer/linkPrinterPort"), emulator->port());
    KivoWifiDevice link;
    // The receiver owns each frame's payload and has to release it with free().
    QObject::connect(&link, &KivoWifiDevice::receivedData,
                     [](GeneralTransferFrame frame) { std::free(frame.payload); });
    link.setWifiAddress(QHostAddress(QStringLiteral("127.0.0.1")));
    QEventLoop loop;
    QObject::connect(&link, &KivoWifiDevice::connected, &loop, &QEventLoop::quit);
    link.connectToHost();
    loop.exec();

    WinUSBCommand command;
    command.bindWifiDevice(&link);
    double cpu = 0;
    for (auto _ : state) {
        // The announcement reads the whole file for its digest once: not part of the transfer.
        state.PauseTiming();
        command.startPrintJob(g_jobPath, QStringLiteral("bench"));
        waitUntil([&] { return !printer->jobDigest().isEmpty(); });
        state.ResumeTiming();
        const double start = threadCpuSeconds();
        command.sendFile();
        // Part of the timing, so the measured time runs until the printer has begun the print, not
        // just until sendFile() returns.
        waitUntil([&] { return printer->printsStarted() > 0; });
        cpu += threadCpuSeconds() - start;
        state.PauseTiming();
        command.terminalJob();
        // The next announcement has to find an idle printer; this wait is not timed.
        waitUntil([&] { return printer->state() == KivoEmuPrinter::Idle; });
        state.ResumeTiming();
    }
    report(state, cpu / static_cast<double>(state.iterations()));
    // The thread must have ended before its QThread object is destroyed, which Qt treats as fatal
    // for a running thread.
    emulatorThread.quit();
    emulatorThread.wait();
}

void BM_JobOverFakeUsb(benchmark::State& state)
{
    KivoEmuUsbBus bus;
    BusBackend backend(bus);
    libusb_device* plugged = bus.plug(QStringLiteral("KV0450EMU000000000001"));
    auto printer = bus.printer(plugged);
    printer->knobs().keepPieces = false;
    libusb_device_descriptor descriptor{};
    libusb_device_handle* handle = nullptr;
    bus.getDeviceDescriptor(plugged, &descriptor);
    bus.open(plugged, &handle);
    bus.claimInterface(handle, 0);
    USBDevice device(&backend);
    device.setDescriptor(descriptor);
    device.setHandle(handle);
    // A queued connection would need an event loop on this thread, and none runs here, so the
    // payloads would pile up. The direct one frees each in the thread that emits it.
    QObject::connect(
        &device, &USBDevice::receivedData, &device, [](GeneralTransferFrame frame) { std::free(frame.payload); },
        Qt::DirectConnection);
    device.start();

    WinUSBCommand command;
    command.bindUSBDevice(&device);
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        command.startPrintJob(g_jobPath, QStringLiteral("bench"));
        state.ResumeTiming();
        const double start = threadCpuSeconds();
        command.sendFile();
        cpu += threadCpuSeconds() - start;
        state.PauseTiming();
        // Checked without waiting, unlike over TCP: the print has to have started by the time
        // sendFile() returns.
        if (printer->printsStarted() == 0)
            state.SkipWithError("the printer did not start the job");
        command.terminalJob();
        state.ResumeTiming();
    }
    report(state, cpu / static_cast<double>(state.iterations()));
    device.stopReading();
    device.wait();
}

} // namespace

// The sending thread sleeps or blocks for part of the work, so rates are taken from wall time.
BENCHMARK(BM_RawSocketCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_JobOverTcp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_JobOverFakeUsb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--job-mb=", 9) == 0)
            g_jobBytes = std::atoll(argv[i] + 9) * 1024 * 1024;
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KIVO-bench"));
    // The link reads its ports from the settings: kept apart from a real user's.
    QStandardPaths::setTestModeEnabled(true);
    // Lives until main() returns, so the job file is there for every benchmark and is removed
    // afterwards.
    QTemporaryDir dir;
    g_jobPath = dir.filePath(QStringLiteral("job.kstl"));
    // Must follow the option parsing, which fixes the size.
    makeJob(g_jobPath);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    QSettings().clear();
    return 0;
}
