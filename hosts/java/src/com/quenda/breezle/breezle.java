package com.quenda.breezle;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** The app's main activity as the harness plays it: every call the game makes is recorded. */
public class breezle {
    public static final List<String> calls = Collections.synchronizedList(new ArrayList<>());

    public static breezle showMore() { calls.add("showMore"); return null; }
    public static breezle hideMore() { calls.add("hideMore"); return null; }
    public static breezle mainScreenTrue() { calls.add("mainScreenTrue"); return null; }
    public static breezle mainScreenFalse() { calls.add("mainScreenFalse"); return null; }
    public static breezle getInstance() { calls.add("getInstance"); return null; }

    public static void call_multilang(String id) {
        calls.add("call_multilang:" + id);
    }
}
