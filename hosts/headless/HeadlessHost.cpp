// Filled in by the headless host.
