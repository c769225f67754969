// Stand-in for libusb 0.1, loaded by the tests in place of the real library. It keeps
// no real devices: it presents the register on a made-up bus and hands bulk transfers
// to the callbacks of the test (see usb_stub_control.h).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#pragma GCC visibility push(default)
#include <usb.h>

#include "usb_stub_control.h"
#pragma GCC visibility pop

// Plays the libusb 0.1 calls out of one process-wide state, which a test steers through the
// function table returned by qzusb_get_api. The scan calls rebuild linked device lists from that
// state, usb_open turns a listed device into a handle, and a bulk transfer needs that handle to be
// claimed first. Unplugging makes register handles opened earlier fail from then on.
// Configuration, claim, transfer and reset calls are counted before their arguments are checked,
// so refused attempts show in the counts too. Nothing here takes a lock.
struct usb_dev_handle {
  struct usb_device* device;
  int registerIndex;  // -1 for a device that is not a register
  int generation;     // the plug generation the handle was opened in
  int configuration;
  bool claimed;
};

namespace {

constexpr int kOutEndpoint = 0x01;
constexpr int kInEndpoint = 0x81;

struct StubState {
  int registers = 1;
  bool plugged = true;
  bool kernelDriver = false;
  int openFails = 0;  // 1-based position of the register that cannot be opened
  // Goes up at each unplugging; a handle keeps the value it was opened with.
  int generation = 0;
  bool scanned = false;
  qzusb_write_fn write = nullptr;
  qzusb_read_fn read = nullptr;
  qzusb_find_fn find = nullptr;
  void* user = nullptr;
  qzusb_counts counts{};
  usb_bus buses[2]{};
  struct usb_device others[2]{};
  std::vector<struct usb_device> regs;
};

StubState& State() {
  static StubState state;
  return state;
}

void Describe(struct usb_device& dev, usb_bus* bus, int number, uint16_t vendor,
              uint16_t product) {
  // Also wipes prev and next, so a device has to be described before it is linked into a list.
  std::memset(&dev, 0, sizeof dev);
  std::snprintf(dev.filename, sizeof dev.filename, "%03d", number);
  dev.bus = bus;
  dev.devnum = static_cast<uint8_t>(number);
  dev.descriptor.bLength = 18;
  dev.descriptor.bDescriptorType = 1;
  dev.descriptor.idVendor = vendor;
  dev.descriptor.idProduct = product;
  dev.descriptor.bNumConfigurations = 1;
}

// Bus "001": a hub and another device of the register's vendor; bus "002": the registers.
void BuildBuses(StubState& s) {
  usb_bus* b1 = &s.buses[0];
  usb_bus* b2 = &s.buses[1];
  std::memset(s.buses, 0, sizeof s.buses);
  std::snprintf(b1->dirname, sizeof b1->dirname, "001");
  std::snprintf(b2->dirname, sizeof b2->dirname, "002");
  b1->next = b2;
  b2->prev = b1;
  Describe(s.others[0], b1, 1, 0x1d6b, 0x0002);
  Describe(s.others[1], b1, 2, 0x0483, 0xdf11);
  s.others[0].next = &s.others[1];
  s.others[1].prev = &s.others[0];
  b1->devices = &s.others[0];
  s.regs.clear();
  // Sized in full before linking: the list pointers refer to the vector's own elements, and
  // growing it later could move them.
  s.regs.resize(s.plugged ? static_cast<size_t>(s.registers) : 0);
  for (size_t i = 0; i < s.regs.size(); ++i) {
    Describe(s.regs[i], b2, static_cast<int>(i) + 1, 0x0483, 0x5740);
    if (i > 0) {
      s.regs[i].prev = &s.regs[i - 1];
      s.regs[i - 1].next = &s.regs[i];
    }
  }
  b2->devices = s.regs.empty() ? nullptr : &s.regs[0];
}

int RegisterIndex(const StubState& s, const struct usb_device* dev) {
  // Compared by address, since the registers all carry the same vendor and product numbers.
  for (size_t i = 0; i < s.regs.size(); ++i)
    if (&s.regs[i] == dev) return static_cast<int>(i);
  return -1;
}

// -ENODEV for a handle whose device was unplugged since it was opened.
int Check(const usb_dev_handle* h) {
  if (!h) return -EINVAL;
  // Opened at generation 0, a register handle fails once an unplugging makes it 1, and plugging
  // back in does not revive it. Devices that are not registers are exempt.
  if (h->registerIndex >= 0 && h->generation != State().generation) return -ENODEV;
  return 0;
}

void Reset() {
  StubState& s = State();
  s.registers = 1;
  s.plugged = true;
  s.kernelDriver = false;
  s.openFails = 0;
  s.write = nullptr;
  s.read = nullptr;
  s.find = nullptr;
  s.user = nullptr;
  // Handles opened before the reset can still be closed after it, so their count is carried over;
  // from zero, usb_close would take it negative.
  const int open = s.counts.open_handles;
  s.counts = qzusb_counts{};
  s.counts.open_handles = open;
}

// Takes effect at the next scan, when BuildBuses makes the list anew.
void SetRegisters(int count) { State().registers = count < 0 ? 0 : count; }

void SetPlugged(int plugged) {
  StubState& s = State();
  // Only the change from plugged to unplugged counts, so a repeated call leaves the generation
  // alone.
  if (!plugged && s.plugged) ++s.generation;
  s.plugged = plugged != 0;
}

void SetKernelDriver(int attached) { State().kernelDriver = attached != 0; }

void SetOpenFails(int position) { State().openFails = position; }

void SetCallbacks(qzusb_write_fn write, qzusb_read_fn read, qzusb_find_fn find, void* user) {
  StubState& s = State();
  s.write = write;
  s.read = read;
  s.find = find;
  s.user = user;
}

qzusb_counts Counts() { return State().counts; }

// The entries are positional: their order must follow the members of qzusb_api.
const qzusb_api kApi = {Reset,       SetRegisters, SetPlugged, SetKernelDriver,
                        SetOpenFails, SetCallbacks, Counts};

}  // namespace

extern "C" {

const qzusb_api* qzusb_get_api(void) { return &kApi; }

void usb_init(void) {
  StubState& s = State();
  ++s.counts.inits;
  // Hides the buses again until usb_find_busses runs.
  s.scanned = false;
}

int usb_find_busses(void) {
  StubState& s = State();
  ++s.counts.find_busses;
  s.scanned = true;
  BuildBuses(s);
  return 0;
}

int usb_find_devices(void) {
  StubState& s = State();
  ++s.counts.find_devices;
  // Called before the rebuild, so a register the callback plugs in or out already shows in this
  // scan. It gets the scan's number, counted from 1.
  if (s.find) s.find(s.user, s.counts.find_devices);
  BuildBuses(s);
  return 0;
}

usb_bus* usb_get_busses(void) {
  StubState& s = State();
  return s.scanned ? &s.buses[0] : nullptr;
}

usb_dev_handle* usb_open(struct usb_device* dev) {
  StubState& s = State();
  if (!dev) return nullptr;
  const int index = RegisterIndex(s, dev);
  // With openFails 2 the register at index 1 is refused; 0 matches none. A refused open is not
  // counted.
  if (index >= 0 && (!s.plugged || s.openFails == index + 1)) return nullptr;
  ++s.counts.opens;
  ++s.counts.open_handles;
  if (index >= 0) s.counts.opened_register = index + 1;
  return new usb_dev_handle{dev, index, s.generation, 0, false};
}

int usb_close(usb_dev_handle* h) {
  if (!h) return -EINVAL;
  StubState& s = State();
  // Closing skips Check, so a handle to an unplugged register can still be released.
  ++s.counts.closes;
  --s.counts.open_handles;
  delete h;
  return 0;
}

int usb_set_configuration(usb_dev_handle* h, int configuration) {
  ++State().counts.set_configs;
  if (int e = Check(h)) return e;
  if (configuration != 1) return -EINVAL;
  h->configuration = configuration;
  return 0;
}

int usb_claim_interface(usb_dev_handle* h, int interface) {
  StubState& s = State();
  ++s.counts.claims;
  if (int e = Check(h)) return e;
  if (interface != 0) return -EINVAL;
  // Claiming stays busy until usb_detach_kernel_driver_np clears the flag.
  if (s.kernelDriver) return -EBUSY;
  h->claimed = true;
  return 0;
}

int usb_detach_kernel_driver_np(usb_dev_handle* h, int interface) {
  StubState& s = State();
  ++s.counts.detaches;
  if (int e = Check(h)) return e;
  if (interface != 0) return -EINVAL;
  if (!s.kernelDriver) return -ENODATA;
  s.kernelDriver = false;
  return 0;
}

int usb_bulk_write(usb_dev_handle* h, int ep, const char* bytes, int size, int timeout) {
  StubState& s = State();
  ++s.counts.writes;
  s.counts.last_write_timeout = timeout;
  if (int e = Check(h)) return e;
  if (ep != kOutEndpoint || !bytes || size < 0) return -EINVAL;
  // The claim belongs to the handle, so a reopened device has to be claimed again.
  if (!h->claimed) return -EPERM;
  // Without a callback a write reports every byte as taken, while a read times out.
  return s.write ? s.write(s.user, bytes, size, timeout) : size;
}

int usb_bulk_read(usb_dev_handle* h, int ep, char* bytes, int size, int timeout) {
  StubState& s = State();
  ++s.counts.reads;
  s.counts.last_read_timeout = timeout;
  s.counts.last_read_size = size;
  if (int e = Check(h)) return e;
  if (ep != kInEndpoint || !bytes || size < 0) return -EINVAL;
  if (!h->claimed) return -EPERM;
  return s.read ? s.read(s.user, bytes, size, timeout) : -ETIMEDOUT;
}

int usb_reset(usb_dev_handle* h) {
  ++State().counts.resets;
  return Check(h);
}

}  // extern "C"
