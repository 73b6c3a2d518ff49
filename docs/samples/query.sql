-- Orders of the last week, newest first
SELECT o.id, c.name, o.total
  FROM orders o
  JOIN customers c ON c.id = o.customer_id
 WHERE o.created_at > CURRENT_DATE - 7
 ORDER BY o.created_at DESC;
