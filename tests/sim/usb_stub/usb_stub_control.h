/* Control interface of the stand-in libusb 0.1 library used by the tests.
 *
 * The stand-in presents bus "001" with a hub and an unrelated device of the same
 * vendor, and bus "002" with the registers (0483:5740, configuration 1, interface 0,
 * bulk endpoints 0x01 and 0x81). Bulk transfers go to callbacks that the test sets.
 * A test resolves qzusb_get_api with dlsym on the handle of the library it loads. */
#ifndef QZ_USB_STUB_CONTROL_H
#define QZ_USB_STUB_CONTROL_H

#ifdef __cplusplus
extern "C" {
#endif

/* A bulk write of size bytes to the OUT endpoint: the result usb_bulk_write gives. */
typedef int (*qzusb_write_fn)(void* user, const char* bytes, int size, int timeout);
/* A bulk read of up to size bytes from the IN endpoint: the result usb_bulk_read
 * gives (a negative errno such as -ETIMEDOUT after waiting timeout ms). */
typedef int (*qzusb_read_fn)(void* user, char* bytes, int size, int timeout);
/* Called at each usb_find_devices, before the device list is rebuilt, with the number
 * of calls so far (this one included). */
typedef void (*qzusb_find_fn)(void* user, int find_count);

struct qzusb_counts {
  int inits;
  int find_busses;
  int find_devices;
  int opens;        /* usb_open calls that gave a handle */
  int closes;
  int set_configs;
  int claims;       /* usb_claim_interface calls, refused ones included */
  int detaches;     /* usb_detach_kernel_driver_np calls */
  int writes;
  int reads;
  int resets;
  int open_handles; /* handles opened and not yet closed */
  int opened_register;    /* 1-based position on the bus of the register last opened */
  int last_write_timeout;
  int last_read_timeout;
  int last_read_size;
};

struct qzusb_api {
  /* One register, plugged, no kernel driver, no faults, counts and callbacks cleared. */
  void (*reset)(void);
  /* Number of registers on bus "002" (0 or more). */
  void (*set_registers)(int count);
  /* Unplugged: every call on an open handle gives -ENODEV, and the registers are gone
   * from the device list at the next usb_find_devices. Plugged again: back at the next
   * usb_find_devices, as new devices. */
  void (*set_plugged)(int plugged);
  /* The kernel's driver holds interface 0: claiming gives -EBUSY until it is detached. */
  void (*set_kernel_driver)(int attached);
  /* usb_open of the register at this 1-based position gives none (0: none fails). */
  void (*set_open_fails)(int position);
  void (*set_callbacks)(qzusb_write_fn write, qzusb_read_fn read, qzusb_find_fn find,
                        void* user);
  struct qzusb_counts (*counts)(void);
};

const struct qzusb_api* qzusb_get_api(void);

#ifdef __cplusplus
}
#endif

#endif
