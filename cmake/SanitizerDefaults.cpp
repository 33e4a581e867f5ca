// Runtime defaults of the AddressSanitizer build, linked into each of its programs (the runtime
// asks for them before main). Options given in ASAN_OPTIONS still come after these and win.
//
// intercept_tls_get_addr=0: the leak checker records the dynamic thread-local blocks of loaded
// libraries by intercepting __tls_get_addr, and scans them at exit. With GCC 12's runtime on
// Debian 12's glibc it can record a block with a bogus range in a process that has loaded Mesa's
// driver, and the checker's tracer then crashes at exit ("Tracer caught signal 11" after
// "DTLS ... at 0x...13da-0x18...") whatever the program did; whether it does depends on the build. Our own code keeps nothing in dynamic
// thread-local storage, so no leak check is lost.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
