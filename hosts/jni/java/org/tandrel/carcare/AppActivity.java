package org.tandrel.carcare;

import java.util.ArrayList;
import java.util.List;
import java.util.Timer;
import java.util.TimerTask;

/**
 * The shell activity of the desktop: every static method the game calls, answering like a
 * plausible device. Ads and sharing are log lines; a rewarded video reports itself watched a
 * moment later from a timer thread, through the native the game registered.
 */
public final class AppActivity {
    private AppActivity() {}

    // Implemented by the game library; it hands them to its main thread.
    static native void finishWatchView();

    static native void finishgift(int amount);

    private static final List<String> calls = new ArrayList<>();
    private static final Timer videoTimer = new Timer("rewarded-video", true);
    private static volatile boolean videoReady = true;
    private static volatile long videoMillis = 1500;
    private static int photos = 0;

    /** Whether a rewarded video is ready, and how long one lasts (the desktop's stand-ins). */
    public static void setVideo(boolean ready, long millis) {
        videoReady = ready;
        videoMillis = millis;
    }

    /** What the game asked for since the last call, oldest first. */
    public static String[] takeCalls() {
        synchronized (calls) {
            String[] out = calls.toArray(new String[0]);
            calls.clear();
            return out;
        }
    }

    private static void said(String what) {
        synchronized (calls) {
            calls.add(what);
        }
        System.out.println("AppActivity: " + what);
    }

    public static void showBannerAD() { said("showBannerAD"); }

    public static void hideBannerAD() { said("hideBannerAD"); }

    public static void showPopAD() { said("showPopAD"); }

    public static boolean isNativeLoaded() {
        said("isNativeLoaded");
        return true;
    }

    public static void showNativeAdWithRect(int x, int y, int width, int height, int extra) {
        said("showNativeAdWithRect " + x + " " + y + " " + width + " " + height + " " + extra);
    }

    public static void hideNativeAd() { said("hideNativeAd"); }

    public static boolean isNativeWithPop() {
        said("isNativeWithPop");
        return false;
    }

    public static boolean canShowOptAD() {
        said("canShowOptAD");
        return true;
    }

    public static void showOptAD(int x, int y, int width, int height) {
        said("showOptAD " + x + " " + y + " " + width + " " + height);
    }

    public static void hideOptAD() { said("hideOptAD"); }

    public static void showOnLoadAds() { said("showOnLoadAds"); }

    public static void ExitAD() { said("ExitAD"); }

    public static boolean canPlayVideo() {
        said("canPlayVideo");
        return videoReady;
    }

    public static void playRewardVideo() {
        said("playRewardVideo");
        if (!videoReady) return;
        videoTimer.schedule(new TimerTask() {
            @Override
            public void run() {
                said("finishWatchView from " + Thread.currentThread().getName());
                finishWatchView();
            }
        }, videoMillis);
    }

    public static boolean isNetworkAvailable() {
        said("isNetworkAvailable");
        return true;
    }

    public static void share() { said("share"); }

    public static void sendEmail(String photoPath) { said("sendEmail " + photoPath); }

    public static void flushCameraEnviroment(String photoPath) { said("flushCameraEnviroment " + photoPath); }

    public static String getCaptureImgPath() {
        said("getCaptureImgPath");
        // A plain name: the game puts its writable folder in front and refuses anything else.
        synchronized (AppActivity.class) {
            photos++;
            return "tandrel_photo_" + photos + ".jpg";
        }
    }

    public static void showParentsMail() { said("showParentsMail"); }

    public static void censusEventTimes(String eventId) { said("censusEventTimes " + eventId); }
}
