#include "link/usb_transport.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "link/link.h"
#include "link/usb_library.h"
#include "platform/clock.h"

namespace qzlink {
namespace {

constexpr uint8_t kEtx = 0x03;
constexpr int kEbusy = -16;

}  // namespace

UsbTransport::UsbTransport(std::function<void()> setLinkReady, std::string libraryName)
    : setLinkReady_(std::move(setLinkReady)),
      library_(std::make_unique<UsbLibrary>(std::move(libraryName))) {}

UsbTransport::~UsbTransport() { CloseDevice(); }

bool UsbTransport::LibraryLoaded() const { return library_->loaded(); }

std::string_view UsbTransport::Received() const {
  return std::string_view(reinterpret_cast<const char*>(rx_.data()), rxCount_);
}

void UsbTransport::LoadUsbLibrary() { library_->Load(); }

void UsbTransport::CloseDevice() {
  if (device_) library_->Close(device_);
  device_ = nullptr;
}

usb_dev_handle* UsbTransport::FindUsbDevice() {
  claimed_ = false;
  // The old handle belongs to the library about to be freed.
  CloseDevice();
  LoadUsbLibrary();
  if (library_->HasFindBusses()) library_->FindBusses();
  if (library_->HasFindDevices()) library_->FindDevices();
  usb_dev_handle* handle = OpenFirstRegister();
  if (!handle) return nullptr;
  if (!Configure(handle) || !Claim(handle)) {
    library_->Close(handle);
    return nullptr;
  }
  claimed_ = true;
  device_ = handle;
  return device_;
}

// Only the first device with the register's identity is tried.
usb_dev_handle* UsbTransport::OpenFirstRegister() {
  for (usb_bus* bus = library_->GetBusses(); bus; bus = bus->next) {
    for (struct usb_device* dev = bus->devices; dev; dev = dev->next) {
      if (dev->descriptor.idVendor == kVendorId && dev->descriptor.idProduct == kProductId)
        return library_->Open(dev);
    }
  }
  return nullptr;
}

bool UsbTransport::Configure(usb_dev_handle* handle) {
  return library_->SetConfiguration(handle, kConfiguration) >= 0;
}

// The kernel's own driver may hold the interface: detach it and claim once more.
bool UsbTransport::Claim(usb_dev_handle* handle) {
  int result = library_->ClaimInterface(handle, kInterface);
  if (result == kEbusy && library_->DetachKernelDriver(handle, kInterface) >= 0)
    result = library_->ClaimInterface(handle, kInterface);
  return result >= 0;
}

int UsbTransport::ConnectUsb() {
  claimed_ = false;
  FindUsbDevice();
  if (device_ && claimed_) {
    if (setLinkReady_) setLinkReady_();
    return 1;
  }
  CloseDevice();
  return 0;
}

TransferOutcome UsbTransport::Transfer(std::string_view frame) {
  int writeFailures = 0;
  int readFailures = 0;
  for (;;) {
    if (!WriteStep(frame)) {
      if (!AfterFailure(writeFailures, kWriteFailurePauseMs)) return TransferOutcome::Failed;
      continue;
    }
    StartReceive();
    if (ReadSteps() == ReadEnd::Handover) return TransferOutcome::ReadReply;
    if (!AfterFailure(readFailures, 0)) return TransferOutcome::Failed;
  }
}

int UsbTransport::WriteFrame(std::string_view frame) {
  const int size =
      static_cast<int>(std::min<size_t>(frame.size(), std::numeric_limits<int>::max()));
  return library_->BulkWrite(device_, kOutEndpoint, frame.data(), size,
                             platform::CurrentClock().TimeoutMs(kWriteTimeoutMs));
}

// True when the frame counts as sent.
bool UsbTransport::WriteStep(std::string_view frame) {
  if (!device_) FindUsbDevice();
  if (!device_) return false;
  if (WriteFrame(frame) > 0) return true;
  FindUsbDevice();
  if (!device_) return false;
  return WriteFrame(frame) >= 0;
}

void UsbTransport::StartReceive() {
  rxCount_ = 0;
  rxIndex_ = 0;
  rx_[0] = 0;
  lastWasEtx_ = false;
  dropped_ = 0;
}

// Reads until a read ends with ETX or brings nothing; a register that keeps sending
// (SYN or bytes without ETX) is handed over once the attempt's time is spent.
UsbTransport::ReadEnd UsbTransport::ReadSteps() {
  platform::Clock& clock = platform::CurrentClock();
  const int64_t deadline = clock.NowMs() + clock.TimeoutMs(kAttemptTimeLimitMs);
  for (;;) {
    if (!device_) FindUsbDevice();
    if (!device_) return ReadEnd::Failure;
    int r = ReadPacket();
    if (r < 0) {
      FindUsbDevice();
      if (!device_) return ReadEnd::Failure;
      r = ReadPacket();
      if (r < 0) return ReadEnd::Failure;
    }
    if (r == 0 || lastWasEtx_ || clock.NowMs() >= deadline) return ReadEnd::Handover;
  }
}

// One bulk read of up to kReadSize bytes, appended to the received bytes as far as
// they fit (the rest is dropped). The byte count read, or the library's error.
int UsbTransport::ReadPacket() {
  char chunk[kReadSize];
  int r = library_->BulkRead(device_, kInEndpoint, chunk, kReadSize,
                             platform::CurrentClock().TimeoutMs(kUsbReadTimeout));
  if (r <= 0) return r;
  r = std::min(r, kReadSize);
  const int room = kRxBufferSize - 1 - rxCount_;
  const int kept = std::min(r, room);
  std::memcpy(rx_.data() + rxCount_, chunk, kept);
  rxCount_ += kept;
  rx_[rxCount_] = 0;
  dropped_ += r - kept;
  lastWasEtx_ = static_cast<uint8_t>(chunk[r - 1]) == kEtx;
  return r;
}

// Reset, close, pause and search again. True when another try follows.
bool UsbTransport::AfterFailure(int& failures, int firstPauseMs) {
  auto& clock = platform::CurrentClock();
  if (firstPauseMs > 0) clock.Sleep(firstPauseMs);
  if (device_) library_->Reset(device_);
  CloseDevice();
  clock.Sleep(kFailurePauseMs);
  FindUsbDevice();
  if (failures >= kFailureRepeats) return false;
  ++failures;
  return true;
}

bool UsbTransport::FetchByte(uint8_t* byte) {
  if (rxIndex_ >= rxCount_) return false;
  *byte = rx_[rxIndex_++];
  return true;
}

void UsbTransport::ResetRead() { rxIndex_ = 0; }

void UsbTransport::OnFrameEnd() { rxIndex_ = 0; }

UsbTransport& TheUsbTransport() {
  static UsbTransport usb([] { SetReady(true); });
  return usb;
}

int ConnectUsb() {
  UsbTransport& usb = TheUsbTransport();
  TheLink().SetUsbTransport(&usb);
  return usb.ConnectUsb();
}

}  // namespace qzlink
