// A shared library that is not a plugin: it lacks the entry point.
extern "C" __attribute__((visibility("default"))) int tdw_not_a_plugin() { return 0; }
