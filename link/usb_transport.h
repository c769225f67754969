// Connection kind 2: the register as a USB device of its own, reached through the
// bulk endpoints with the libusb 0.1 library loaded at run time.
#pragma once


#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "link/transport.h"

struct usb_dev_handle;

namespace qzlink {

class UsbLibrary;

class UsbTransport : public Transport {
 public:
  static constexpr int kVendorId = 0x0483;
  static constexpr int kProductId = 0x5740;
  static constexpr int kConfiguration = 1;
  static constexpr int kInterface = 0;
  static constexpr int kOutEndpoint = 0x01;
  static constexpr int kInEndpoint = 0x81;
  static constexpr int kWriteTimeoutMs = 5000;
  static constexpr int kUsbReadTimeout = 5000;
  static constexpr int kReadSize = 500;
  // UsbRxBuffer: the received bytes of the current attempt; the last byte stays free
  // for the end mark.
  static constexpr int kRxBufferSize = 3000;
  // Failures of one kind that are followed by another try; the next one ends the attempt.
  static constexpr int kFailureRepeats = 10;
  static constexpr int kWriteFailurePauseMs = 2000;
  static constexpr int kFailurePauseMs = 1000;

  // setLinkReady is called when ConnectUsb has found and claimed the register.
  // libraryName is the file loaded by name; tests give the stand-in library.
  explicit UsbTransport(std::function<void()> setLinkReady,
                        std::string libraryName = "libusb-0.1.so.4");
  ~UsbTransport() override;
  UsbTransport(const UsbTransport&) = delete;
  UsbTransport& operator=(const UsbTransport&) = delete;

  // Frees the library if loaded, loads it again and binds it.
  void LoadUsbLibrary();
  // Closes any open device, reloads the library, rescans the buses and opens,
  // configures and claims the first register found. The handle or none.
  usb_dev_handle* FindUsbDevice();
  // 1 with the register claimed (LinkReady is then set), 0 with no device left open.
  int ConnectUsb();

  // One attempt's transfer: ReadReply, or Failed after the 11th write or read failure.
  TransferOutcome Transfer(std::string_view frame) override;
  // The next received byte; none when the received bytes are used up.
  bool FetchByte(uint8_t* byte) override;
  bool HasBuffered() const override { return rxIndex_ < rxCount_; }
  void ResetRead() override;
  void OnFrameEnd() override;

  usb_dev_handle* UsbDevice() const { return device_; }
  bool Claimed() const { return claimed_; }
  bool LibraryLoaded() const;
  // The bytes received in the current attempt, in arrival order.
  std::string_view Received() const;
  // Bytes of the current attempt that did not fit UsbRxBuffer and were dropped.
  int64_t Dropped() const { return dropped_; }

 private:
  enum class ReadEnd { Handover, Failure };

  usb_dev_handle* OpenFirstRegister();
  bool Configure(usb_dev_handle* handle);
  bool Claim(usb_dev_handle* handle);
  void CloseDevice();
  bool WriteStep(std::string_view frame);
  int WriteFrame(std::string_view frame);
  ReadEnd ReadSteps();
  int ReadPacket();
  void StartReceive();
  bool AfterFailure(int& failures, int firstPauseMs);

  std::function<void()> setLinkReady_;
  std::unique_ptr<UsbLibrary> library_;
  usb_dev_handle* device_ = nullptr;
  bool claimed_ = false;
  std::array<uint8_t, kRxBufferSize> rx_{};
  int rxCount_ = 0;    // bytes stored in rx_
  int rxIndex_ = 0;    // UsbRxIndex: the reader's position
  bool lastWasEtx_ = false;
  int64_t dropped_ = 0;
};

// The program's USB transport: its ConnectUsb sets LinkReady of the current link.
UsbTransport& TheUsbTransport();
// Makes the program's USB transport the current link's transport of connection kind 2
// and connects it: 1 with the register claimed, else 0.
int ConnectUsb();

}  // namespace qzlink
