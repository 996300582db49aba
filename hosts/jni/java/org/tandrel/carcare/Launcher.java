package org.tandrel.carcare;

/**
 * Starts the game from Java, as a device's shell would: loads the game library (its load hook
 * puts the shell bridge on this runtime) and hands it the command line of the desktop program.
 *
 *   java -Dtandrel.library=build/release/hosts/libtandrel.so -cp build/release/hosts/jni/classes \
 *        org.tandrel.carcare.Launcher --headless --realtime --script ...
 */
public final class Launcher {
    private Launcher() {}

    static native int run(String[] args);

    public static void main(String[] args) {
        String library = System.getProperty("tandrel.library");
        if (library == null || library.isEmpty()) {
            System.err.println("Set -Dtandrel.library to the game library (libtandrel.so).");
            System.exit(2);
        }
        System.load(new java.io.File(library).getAbsolutePath());
        System.exit(run(args));
    }
}
