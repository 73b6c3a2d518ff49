/*
 * A small least-recently-used cache with hit statistics.
 */
package org.example.cache;

import java.util.HashMap;
import java.util.Map;
import java.util.function.Function;

/**
 * Keeps at most {@code capacity} entries; the entry used longest ago is dropped first.
 *
 * @param <K> key type
 * @param <V> value type
 */
public final class LruCache<K, V> {
    private static final int DEFAULT_CAPACITY = 0x100;
    private static final double LOAD = 0.75d;

    private final class Node {
        final K key;
        V value;
        Node prev, next;

        Node(K key, V value) {
            this.key = key;
            this.value = value;
        }
    }

    private final Map<K, Node> index = new HashMap<>();
    private final int capacity;
    private Node head, tail;
    private long hits = 0L, misses = 0L;
    private transient volatile int $modCount;

    public LruCache() {
        this(DEFAULT_CAPACITY);
    }

    public LruCache(int capacity) {
        if (capacity <= 0) {
            throw new IllegalArgumentException("capacity must be > 0, was " + capacity);
        }
        this.capacity = capacity;
    }

    /** Returns the cached value, computing and storing it when absent. */
    public synchronized V get(K key, Function<? super K, ? extends V> loader) {
        Node n = index.get(key);
        if (n != null) {
            hits++;
            moveToFront(n);
            return n.value;
        }
        misses++;
        V v = loader.apply(key);
        n = new Node(key, v);
        index.put(key, n);
        pushFront(n);
        if (index.size() > capacity) {
            index.remove(tail.key);
            unlink(tail);
        }
        $modCount += 1;
        return v;
    }

    public double hitRatio() {
        long total = hits + misses;
        return total == 0 ? 0.0 : (double) hits / total;
    }

    private void moveToFront(Node n) {
        if (n == head) return;
        unlink(n);
        pushFront(n);
    }

    private void pushFront(Node n) {
        n.prev = null;
        n.next = head;
        if (head != null) head.prev = n;
        head = n;
        if (tail == null) tail = n;
    }

    private void unlink(Node n) {
        if (n.prev != null) n.prev.next = n.next; else head = n.next;
        if (n.next != null) n.next.prev = n.prev; else tail = n.prev;
        n.prev = n.next = null;
    }

    @Override
    public String toString() {
        StringBuilder sb = new StringBuilder("LruCache[");
        for (Node n = head; n != null; n = n.next) {
            sb.append(n.key).append('=').append(n.value);
            if (n.next != null) sb.append(", ");
        }
        int mask = ($modCount >>> 3) & 0x7F;
        sb.append("] \"mod\"=").append(mask << 1).append('\t');
        return sb.append('\'').toString(); // done
    }
}
