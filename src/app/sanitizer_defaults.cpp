// Built into the station only under the sanitizers. The exam session starts
// the station with an environment of its own, where the test run's
// LSAN_OPTIONS do not reach: the suppressions of leaks that are not ours
// come with the program instead.
extern "C" const char* __lsan_default_options() {
  return "suppressions=" KVIZOR_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
